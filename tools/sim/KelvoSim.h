#pragma once

#include "SimCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A simulated Kelvo-6: the synthesizer's side of the SysEx and NRPN protocol as an object,
// bytes in, bytes out. It has no ports, threads or clock; an adapter puts it on MIDI ports.
//
// receive() takes one complete MIDI message that the plug-in sent (a SysEx message from F0
// to F7, or a 1..3 byte channel message) and returns the complete messages the synthesizer
// answers with, each SysEx packet a message of its own, in order.
//
// Threading: the object holds no lock. Call it from one thread at a time (an adapter that
// feeds it from several threads serialises the calls itself); the const accessors return
// references that stay valid until the next non-const call.
class KelvoSim
{
public:
    using Bytes = std::vector<uint8_t>;
    using ManufacturerId = SimCodec::ManufacturerId;

    static constexpr uint8_t modelByte = 6;
    static constexpr uint8_t channel = 1; // MIDI channel 1: SysEx channel byte 1, status low nibble 0

    static constexpr size_t patchSize = 4096;
    static constexpr size_t patternSize = 2048;
    static constexpr size_t sequenceSize = 53248;
    static constexpr size_t setupSize = 256;
    static constexpr size_t deviceInfoSize = 256;
    static constexpr size_t bulkSize = 3145728;
    static constexpr size_t sectorSize = 4096;
    static constexpr size_t screenSize = 4096;
    static constexpr size_t statusSize = 16;
    static constexpr int patchBanks = 10, patchesPerBank = 50;
    static constexpr int patternBanks = 7, patternsPerBank = 8;
    static constexpr int sequenceBanks = 2, sequencesPerBank = 8;
    static constexpr int presetRamSlots = 5, patternLocations = 15;

    // One-shot faults: the armed fault applies to the next reply the sim sends (a command
    // that gets no reply leaves it armed) and is then disarmed. Arming another replaces it.
    enum class Fault
    {
        none,
        badCrc,           // the closing checksum of the reply is wrong
        wrongLength,      // the reply's data is one byte short (its checksum then 0, as for any such length)
        foreignIdInPacket,// packet number (count / 2) of the reply carries another manufacturer id
        droppedPacket,    // packet number (count / 2) of the reply is left out
        noReply,          // nothing is sent
        strayJPacket,     // a well-formed single 'J' packet of the same command goes out first
        shortPacket,      // a 6-byte packet (F0, id, model, F7) goes out first
        strayF7           // a lone F7 goes out first
    };

    struct Command
    {
        uint8_t command;
        uint8_t argument;
    };

    struct Transfer
    {
        uint8_t command;
        uint8_t x1, x2, x3;
        size_t length;   // decoded bytes without the 4 checksum bytes (0 when fewer than 4 arrived)
        bool crcOk;
        bool lengthOk;   // the length the command table gives (13: x3 sectors)
        bool stored;     // taken into the sim's state
    };

    struct Nrpn
    {
        uint8_t object, parameter, msb, lsb;
        bool mapped; // the sim's field map stored it in the current patch
    };

    explicit KelvoSim (const ManufacturerId& manufacturerId);

    void setManufacturerId (const ManufacturerId& id) noexcept { manufacturer = id; }
    const ManufacturerId& getManufacturerId() const noexcept { return manufacturer; }

    //==========================================================================================
    std::vector<Bytes> receive (const uint8_t* message, size_t size);
    std::vector<Bytes> receive (const Bytes& message) { return receive (message.data(), message.size()); }

    // Turns a knob on the synthesizer's panel: stores the 14-bit value (0..16383) of the
    // parameter in the current patch as an incoming NRPN would and returns the four controller
    // messages (CC 99, 98, 6, 38 on channel 1) the synthesizer sends for it.
    std::vector<Bytes> turnKnob (uint8_t object, uint8_t parameter, int value14);

    //==========================================================================================
    // Behaviour switches.
    void armFault (Fault f) noexcept { armedFault = f; }
    Fault getArmedFault() const noexcept { return armedFault; }
    void setCompressedScreenshots (bool compressed) noexcept { compressedScreens = compressed; }
    void setMsbFill (SimCodec::MsbFill fill) noexcept { msbFill = fill; }

    //==========================================================================================
    // State, as the synthesizer keeps it. The setters take whole images of the right size and
    // return false, changing nothing, for any other size.
    //
    // Single items sent with x1 = 126 land at the location x2 names:
    // - a patch in Preset RAM x2 (0..4), the slot programs 0..4 play; when x2 is the program
    //   playing, the current patch becomes it as well, which is how an edit buffer sent to the
    //   current program reaches the sound. A location that is neither is refused.
    // - a pattern at location x2 (0..14, A..O), which then becomes the current pattern: the
    //   synthesizer shows what it was just given, and nothing else chooses a pattern.
    // - a sequence only at location 0: the synthesizer holds one sequence in RAM, the one the
    //   single request asks for; the banks are its FLASH.
    // Programs 0..4 play Preset RAM, programs 5..49 the patches of FLASH bank 0. Knob moves
    // change the current patch only, as on an instrument whose edits are lost on a program
    // change unless they are sent back.
    const Bytes& currentPatch() const noexcept { return patch; }
    const Bytes& currentPattern() const noexcept { return patternLocationData[(size_t) patternLocation]; }
    const Bytes& currentSequence() const noexcept { return sequence; }
    int currentProgram() const noexcept { return program; }
    const Bytes& presetRam (int slot) const { return presetRamData.at ((size_t) slot); }
    const Bytes& patternAt (int location) const { return patternLocationData.at ((size_t) location); }
    const Bytes& patchBank (int bank) const { return patchBankData.at ((size_t) bank); }
    const Bytes& patternBank (int bank) const { return patternBankData.at ((size_t) bank); }
    const Bytes& sequenceBank (int bank) const { return sequenceBankData.at ((size_t) bank); }
    const Bytes& setupData() const noexcept { return setup; }
    const Bytes& bulkImage() const noexcept { return bulk; }
    const Bytes& screen() const noexcept { return screenImage; }
    // The device information record as the reply carries it (active patch name filled in).
    Bytes deviceInfo() const;

    // The current patch changes as a knob move changes it (Preset RAM keeps its own); the
    // current pattern changes at its location.
    bool setCurrentPatch (const Bytes& record);
    bool setCurrentPattern (const Bytes& record);
    bool setCurrentSequence (const Bytes& record);
    bool setScreen (const Bytes& image);
    bool setDeviceInfo (const Bytes& record); // bytes 146..161 are still replaced by the active patch name
    void setPixel (int column, int row, int level);

    // The firmware assembled from 'F' chunks: complete once its 'I' chunk arrived.
    const Bytes& firmwareImage() const noexcept { return firmware; }
    bool firmwareComplete() const noexcept { return firmwareDone; }
    int firmwareChunkCount() const noexcept { return firmwareChunks; }

    //==========================================================================================
    // What the sim received, for tests to assert.
    const std::vector<Command>& receivedCommands() const noexcept { return commands; }
    const std::vector<Transfer>& receivedTransfers() const noexcept { return transfers; }
    const std::vector<Nrpn>& receivedNrpns() const noexcept { return nrpns; }
    const std::vector<uint8_t>& receivedProgramChanges() const noexcept { return programChanges; }
    int crcErrorCount() const noexcept { return crcErrors; }
    int lengthErrorCount() const noexcept { return lengthErrors; }   // includes transfers cut off by a new 'G'/'J'
    int ignoredMessageCount() const noexcept { return ignoredMessages; } // foreign, malformed or unknown
    void clearLog();

private:
    struct Incoming
    {
        bool active = false;
        uint8_t command = 0, x1 = 0, x2 = 0, x3 = 0;
        Bytes decoded;
    };

    std::vector<Bytes> handleSysEx (const uint8_t* m, size_t size);
    std::vector<Bytes> handleCommand (uint8_t command, uint8_t argument);
    void handlePacket (const uint8_t* m, size_t size);
    void handleFirmwareChunk (const uint8_t* m, size_t size);
    void handleChannelMessage (const uint8_t* m, size_t size);
    void finishTransfer();
    bool storeTransfer (const Transfer& t, const uint8_t* data);
    bool storeSinglePatch (uint8_t location, const uint8_t* data);
    void applyNrpn (uint8_t object, uint8_t parameter, uint8_t msb, uint8_t lsb);

    std::vector<Bytes> reply (uint8_t command, uint8_t x1, uint8_t x2, uint8_t x3, const uint8_t* data, size_t size);
    Bytes statusRecord() const;

    ManufacturerId manufacturer;
    Fault armedFault = Fault::none;
    bool compressedScreens = true;
    SimCodec::MsbFill msbFill = SimCodec::MsbFill::followingBytes;

    Bytes patch, sequence;
    int program = 0, patternLocation = 0;
    std::vector<Bytes> patchBankData, patternBankData, sequenceBankData;
    std::vector<Bytes> presetRamData, patternLocationData;
    Bytes setup, bulk, screenImage, deviceInfoRecord;
    Bytes firmware;
    bool firmwareDone = false, firmwareActive = false;
    int firmwareChunks = 0;

    Incoming incoming;
    uint8_t nrpnObject = 0, nrpnParameter = 0, nrpnMsb = 0;
    int nrpnMarks = 0;

    std::vector<Command> commands;
    std::vector<Transfer> transfers;
    std::vector<Nrpn> nrpns;
    std::vector<uint8_t> programChanges;
    int crcErrors = 0, lengthErrors = 0, ignoredMessages = 0;
};
