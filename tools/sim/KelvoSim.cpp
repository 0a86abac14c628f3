/*
 * Implements the simulated synthesizer behind receive(), which sorts each incoming message into a
 * SysEx request, a multi-packet transfer, a firmware chunk or a channel message. Requests are
 * answered through reply(), which appends a checksum, splits the data into packets with SimCodec
 * and applies any armed one-shot fault. Transfers collect decoded bytes in the incoming state
 * across packets until a closing letter arrives. finishTransfer() then checks checksum and length,
 * and only then does storeTransfer() write into the banks, RAM slots or edit buffers. Requests,
 * transfers, NRPNs and program changes are logged with error counters that clearLog() resets.
 */
#include "KelvoSim.h"

#include "SimFieldMap.h"
#include "SimRecord.h"
#include "SimScreenEncoder.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint8_t firmwareCommand = 0x46;
constexpr uint8_t editBufferTarget = 126;
constexpr uint32_t deviceInfoMagic = 0x39FA790B;

// Writes v little-endian into the four bytes at at; the caller must have room for all four.
void putU32 (uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (uint8_t) (v >> (8 * i));
}

// Formats 0..99 as two digits, so slot index 6 becomes "07"; larger values would not give two
// digits.
std::string twoDigits (int n)
{
    return std::string (1, (char) ('0' + n / 10)) + (char) ('0' + n % 10);
}

// Decoded data length (without checksum) each incoming transfer must have; 0 for a command
// the synthesizer does not take as a transfer.
size_t expectedLength (uint8_t command, uint8_t x3)
{
    // Sizes come from the class constants; an incoming patch, for example, must decode to 4096
    // bytes before its 4-byte checksum. For a bulk write, x3 counts sectors, so x3 = 3 expects 3 *
    // 4096 = 12288 bytes.
    switch (command)
    {
        case 13: return (size_t) x3 * KelvoSim::sectorSize;
        case 45: return KelvoSim::setupSize;
        case 50: return KelvoSim::patchSize;
        case 51: return KelvoSim::patchSize * KelvoSim::patchesPerBank;
        case 55: return KelvoSim::patternSize;
        case 56: return KelvoSim::patternSize * KelvoSim::patternsPerBank;
        case 60: return KelvoSim::sequenceSize;
        case 61: return KelvoSim::sequenceSize * KelvoSim::sequencesPerBank;
        default: return 0;
    }
}

// Concatenates count records into one bank image, so slot s of the bank starts at s times the
// record size. Names take the form prefix, bank, dash, one-based slot, so bank 3, slot index 6
// gives "Sim Patch 3-07". The seed adds 100 * bank + slot to a per-kind base, which keeps seeds
// distinct within a kind while slots stay below 100.
std::vector<uint8_t> makeBank (SimRecord::Kind kind, const char* prefix, int bank, int count)
{
    std::vector<uint8_t> data;
    for (int slot = 0; slot < count; ++slot)
    {
        const auto record = SimRecord::make (kind, prefix + std::to_string (bank) + "-" + twoDigits (slot + 1),
                                             (uint32_t) (1000 * ((int) kind + 1) + 100 * bank + slot));
        data.insert (data.end(), record.begin(), record.end());
    }
    return data;
}
} // namespace

KelvoSim::KelvoSim (const ManufacturerId& manufacturerId)
    : manufacturer (manufacturerId)
{
    for (int b = 0; b < patchBanks; ++b)
        patchBankData.push_back (makeBank (SimRecord::Kind::patch, "Sim Patch ", b, patchesPerBank));
    for (int b = 0; b < patternBanks; ++b)
        patternBankData.push_back (makeBank (SimRecord::Kind::pattern, "Sim Pattern ", b, patternsPerBank));
    for (int b = 0; b < sequenceBanks; ++b)
        sequenceBankData.push_back (makeBank (SimRecord::Kind::sequence, "Sim Seq ", b, sequencesPerBank));

    // Preset RAM starts as copies of the first presetRamSlots patches of bank 0; slot 2 takes
    // bytes 8192..12287.
    for (int slot = 0; slot < presetRamSlots; ++slot)
    {
        const auto from = patchBankData[0].begin() + (long) ((size_t) slot * patchSize);
        presetRamData.emplace_back (from, from + (long) patchSize);
    }
    for (int location = 0; location < patternLocations; ++location)
        patternLocationData.push_back (SimRecord::make (SimRecord::Kind::pattern, std::string ("Sim Pattern ") + (char) ('A' + location),
                                                        (uint32_t) (7 + 100 * location)));
    // Program 0 plays Preset RAM slot 0, so the current patch starts as a copy of it.
    patch = presetRamData[0];
    sequence = SimRecord::make (SimRecord::Kind::sequence, "Sim Edit Seq", 8);

    setup.resize (setupSize);
    // Fills setup with a fixed byte ramp (i * 37 + 11, truncated to 8 bits), so round trips can be
    // compared against known content.
    for (size_t i = 0; i < setupSize; ++i)
        setup[i] = (uint8_t) (i * 37 + 11);

    bulk.resize (bulkSize);
    // The xorshift32 generator with shifts 13, 17 and 5 gives the bulk image a repeatable
    // pseudo-random fill. Its low byte becomes each bulk byte.
    uint32_t state = 0x2545F491u;
    for (auto& b : bulk)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = (uint8_t) state;
    }

    // A frame, a band of all 16 levels and some dark space: long runs, short runs and
    // literals, so that both screenshot forms carry something worth comparing.
    screenImage.assign (screenSize, 0);
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 128; ++column)
        {
            // The border is drawn first, so the band rows 20..43 keep level 15 at columns 0 and
            // 127. Inside the band, the level steps up every 8 columns: columns 8..15 get level 1.
            if (row == 0 || row == 63 || column == 0 || column == 127)
                setPixel (column, row, 15);
            else if (row >= 20 && row < 44)
                setPixel (column, row, (column / 8) & 15);
            else if (row >= 50 && row < 56 && column % 3 == 0)
                setPixel (column, row, (row + column) & 15);
        }

    // The device information record is zero apart from little-endian 32-bit fields and single
    // bytes at fixed offsets. Bytes 146..161 are later overwritten by deviceInfo() from the
    // current patch.
    deviceInfoRecord.assign (deviceInfoSize, 0);
    putU32 (&deviceInfoRecord[0], 0x0000ABCD);
    putU32 (&deviceInfoRecord[4], 0x12);
    putU32 (&deviceInfoRecord[8], 0x3456);
    putU32 (&deviceInfoRecord[12], 42);
    putU32 (&deviceInfoRecord[120], deviceInfoMagic);
    deviceInfoRecord[124] = 2;
    putU32 (&deviceInfoRecord[128], 0x00010107);
    const char date[] = "Mar 14 2024";
    std::copy (date, date + 11, deviceInfoRecord.begin() + 132);
    deviceInfoRecord[144] = 3;
}

//==============================================================================================
std::vector<KelvoSim::Bytes> KelvoSim::receive (const uint8_t* message, size_t size)
{
    // Only SysEx can produce a reply. A channel message only changes state, and anything else is
    // counted as ignored, including system messages and bare data bytes.
    if (message == nullptr || size == 0)
    {
        ++ignoredMessages;
        return {};
    }
    if (message[0] == 0xF0)
        return handleSysEx (message, size);
    if (message[0] >= 0x80 && message[0] < 0xF0)
        handleChannelMessage (message, size);
    else
        ++ignoredMessages;
    return {};
}

std::vector<KelvoSim::Bytes> KelvoSim::handleSysEx (const uint8_t* m, size_t size)
{
    // The smallest accepted message is 10 bytes: F0, the three id bytes, the model byte, the
    // channel byte, a zero, the command, one argument and F7. Every byte in between must be below
    // 0x80. The channel byte at index 5 is not checked.
    const bool framed = size >= 10 && m[size - 1] == 0xF7
                        && std::all_of (m + 1, m + size - 1, [] (uint8_t b) { return b < 0x80; });
    if (! framed || ! std::equal (manufacturer.begin(), manufacturer.end(), m + 1) || m[4] != modelByte || m[6] != 0)
    {
        ++ignoredMessages;
        return {};
    }

    const uint8_t command = m[7];
    // Firmware is tested before the size, so even a 10-byte firmware message goes to the chunk
    // handler rather than being taken as a request.
    if (command == firmwareCommand)
    {
        handleFirmwareChunk (m, size);
        return {};
    }
    // A message of exactly 10 bytes is a request; anything longer is a packet of an incoming
    // transfer.
    if (size == 10)
        return handleCommand (command, m[8]);

    handlePacket (m, size);
    return {};
}

std::vector<KelvoSim::Bytes> KelvoSim::handleCommand (uint8_t command, uint8_t argument)
{
    // Each request is logged before dispatch, including unknown commands and out-of-range banks
    // that get no reply.
    commands.push_back ({ command, argument });
    const auto whole = [] (const Bytes& b) { return b.data(); };

    // The reply command number often differs from the request number: request 14 answers with 42,
    // 15 with 45 and 17 with 62. A bank request whose argument is out of range returns before
    // reply(), so an armed fault stays armed.
    switch (command)
    {
        case 12: return reply (12, 0, 0, 0, whole (bulk), bulk.size());
        case 14:
        {
            const Bytes info = deviceInfo();
            return reply (42, 0, 0, 0, info.data(), info.size());
        }
        case 15: return reply (45, 0, 0, 0, whole (setup), setup.size());
        case 16:
        {
            // With compressed screenshots off, the raw 4096-byte image goes out as command 40.
            // Otherwise the SimScreenEncoder output goes out as command 43.
            if (! compressedScreens)
                return reply (40, 0, 0, 0, whole (screenImage), screenImage.size());
            const Bytes packed = SimScreenEncoder::encode (screenImage.data());
            return reply (43, 0, 0, 0, packed.data(), packed.size());
        }
        case 17:
        {
            const Bytes status = statusRecord();
            return reply (62, 0, 0, 0, status.data(), status.size());
        }
        // Single-item replies name the edit buffer in x1 and the playing program or current
        // pattern location in x2, matching what storeTransfer() accepts back.
        case 20: return reply (50, editBufferTarget, (uint8_t) program, 0, whole (patch), patch.size());
        case 21:
            if (argument < patchBanks)
                return reply (51, argument, 0, 0, whole (patchBankData[argument]), patchBankData[argument].size());
            return {};
        case 25: return reply (55, editBufferTarget, (uint8_t) patternLocation, 0, whole (currentPattern()), patternSize);
        case 26:
            if (argument < patternBanks)
                return reply (56, argument, 0, 0, whole (patternBankData[argument]), patternBankData[argument].size());
            return {};
        case 30: return reply (60, editBufferTarget, 0, 0, whole (sequence), sequence.size());
        case 31:
            if (argument < sequenceBanks)
                return reply (61, argument, 0, 0, whole (sequenceBankData[argument]), sequenceBankData[argument].size());
            return {};
        default: return {};
    }
}

void KelvoSim::handlePacket (const uint8_t* m, size_t size)
{
    const uint8_t letter = m[8];
    // Opening letters carry x1..x3 at indices 9..11 with data from index 12; continuation letters
    // carry data from index 9.
    const bool opens = letter == SimCodec::letterFirst || letter == SimCodec::letterOnly;
    const bool continues = letter == SimCodec::letterMiddle || letter == SimCodec::letterLast;
    if (! opens && ! continues)
    {
        ++ignoredMessages;
        return;
    }

    size_t dataStart = 9;
    if (opens)
    {
        // 13 bytes is the shortest opening packet: the 12 header bytes and F7, with no data.
        if (size < 13)
        {
            ++ignoredMessages;
            return;
        }
        // A new opening packet closes any transfer still in progress. Its partial data then goes
        // through the normal length and checksum tests and is logged.
        if (incoming.active)
            finishTransfer(); // cut off: its length test fails
        incoming.active = true;
        incoming.command = m[7];
        incoming.x1 = m[9];
        incoming.x2 = m[10];
        incoming.x3 = m[11];
        incoming.decoded.clear();
        dataStart = 12;
    }
    else if (! incoming.active)
    {
        // A lone 'I' is how a payload of exactly one piece travels; an 'H' without its 'G'
        // starts a transfer that fails its length test.
        incoming = Incoming {};
        incoming.active = true;
        incoming.command = m[7];
    }

    // The trailing F7 is excluded, and each piece's decoded bytes are appended to what earlier
    // packets gave.
    SimCodec::unpackPiece (m + dataStart, size - 1 - dataStart, incoming.decoded);

    if (letter == SimCodec::letterLast || letter == SimCodec::letterOnly)
        finishTransfer();
}

void KelvoSim::finishTransfer()
{
    // The last four decoded bytes are the little-endian checksum. A patch, for example, arrives as
    // 4100 decoded bytes: length 4096 plus the checksum. With fewer than 4 bytes, the length stays
    // 0 and both checks fail.
    Transfer t { incoming.command, incoming.x1, incoming.x2, incoming.x3, 0, false, false, false };
    const Bytes& d = incoming.decoded;
    if (d.size() >= 4)
    {
        t.length = d.size() - 4;
        const uint32_t sent = (uint32_t) d[t.length] | ((uint32_t) d[t.length + 1] << 8)
                              | ((uint32_t) d[t.length + 2] << 16) | ((uint32_t) d[t.length + 3] << 24);
        t.crcOk = sent == SimCodec::transferCrc (d.data(), t.length);
    }
    const size_t expected = expectedLength (t.command, t.x3);
    // An unknown command counts as ignored rather than as a length error. A checksum failure is
    // counted separately, so one transfer can raise both the length and the checksum counts.
    t.lengthOk = expected != 0 && d.size() >= 4 && t.length == expected;

    if (expected == 0)
        ++ignoredMessages;
    else if (! t.lengthOk)
        ++lengthErrors;
    if (! t.crcOk)
        ++crcErrors;

    // Nothing is stored unless both tests pass. That makes t.length equal the table size, so the
    // copies in storeTransfer() stay within their targets.
    if (t.crcOk && t.lengthOk)
        t.stored = storeTransfer (t, d.data());

    transfers.push_back (t);
    // The incoming state is reset so that the next continuation packet without an opening one is
    // recognised as orphaned.
    incoming = Incoming {};
}

bool KelvoSim::storeTransfer (const Transfer& t, const uint8_t* data)
{
    const auto into = [&] (Bytes& target) {
        target.assign (data, data + t.length);
        return true;
    };

    switch (t.command)
    {
        case 13:
        {
            // The 14-bit sector number is x1 * 128 + x2. For example, x1 = 1 and x2 = 3 give
            // sector 131, which starts at 131 * 4096 = 536576. A write reaching past the
            // 3145728-byte image is refused whole.
            const size_t start = (((size_t) t.x1 << 7) | t.x2) * sectorSize;
            if (start + t.length > bulkSize)
                return false;
            std::copy (data, data + t.length, bulk.begin() + (long) start);
            return true;
        }
        case 45: return into (setup);
        // Patches are accepted only for the edit buffer (x1 = 126); storeSinglePatch() then
        // decides by location.
        case 50: return t.x1 == editBufferTarget && storeSinglePatch (t.x2, data);
        case 51: return t.x1 < patchBanks && into (patchBankData[t.x1]);
        case 55:
            if (t.x1 != editBufferTarget || t.x2 >= patternLocations)
                return false;
            // A stored pattern also becomes the current pattern, so a following pattern request
            // (25) returns it.
            patternLocation = t.x2;
            return into (patternLocationData[t.x2]);
        case 56: return t.x1 < patternBanks && into (patternBankData[t.x1]);
        case 60: return t.x1 == editBufferTarget && t.x2 == 0 && into (sequence);
        case 61: return t.x1 < sequenceBanks && into (sequenceBankData[t.x1]);
        default: return false;
    }
}

bool KelvoSim::storeSinglePatch (uint8_t location, const uint8_t* data)
{
    // A location can be both a Preset RAM slot and the playing program, for example 2 while
    // program 2 plays; then both copies are replaced. Locations 5..49 are accepted only while they
    // are the playing program.
    const bool inRam = location < presetRamSlots;
    const bool playing = location == program;
    if (! inRam && ! playing)
        return false;
    if (inRam)
        presetRamData[location].assign (data, data + patchSize);
    if (playing)
        patch.assign (data, data + patchSize);
    return true;
}

void KelvoSim::handleFirmwareChunk (const uint8_t* m, size_t size)
{
    const uint8_t letter = m[8];
    // A new first chunk always restarts the image and drops whatever an unfinished upload had
    // collected. Chunk bytes are kept as they arrive: they are not unpacked and no checksum is
    // tested.
    if (letter == SimCodec::letterFirst && size >= 13)
    {
        // The first chunk skips the three x bytes at 9..11; later chunks take everything from
        // index 9.
        firmware.assign (m + 12, m + size - 1);
        firmwareActive = true;
        firmwareDone = false;
        firmwareChunks = 1;
        return;
    }
    if ((letter == SimCodec::letterMiddle || letter == SimCodec::letterLast) && firmwareActive)
    {
        firmware.insert (firmware.end(), m + 9, m + size - 1);
        ++firmwareChunks;
        if (letter == SimCodec::letterLast)
        {
            firmwareActive = false;
            firmwareDone = true;
        }
        return;
    }
    ++ignoredMessages;
}

void KelvoSim::handleChannelMessage (const uint8_t* m, size_t size)
{
    const uint8_t kind = m[0] & 0xF0;
    // channel is 1, so only a status low nibble of 0 passes. Other message kinds on that channel,
    // such as notes, fall through both tests below without being logged or counted.
    if ((m[0] & 0x0F) != channel - 1)
    {
        ++ignoredMessages;
        return;
    }

    if (kind == 0xB0 && size == 3)
    {
        const uint8_t value = m[2] & 0x7F;
        switch (m[1])
        {
            // nrpnMarks gains one bit per controller (1, 2, 4) and is never cleared, even by
            // clearLog(). Once 99, 98 and 6 have each been seen, any later CC 38 applies an NRPN.
            case 99: nrpnObject = value; nrpnMarks |= 1; break;
            case 98: nrpnParameter = value; nrpnMarks |= 2; break;
            case 6: nrpnMsb = value; nrpnMarks |= 4; break;
            case 38:
                // The controllers 99, 98 and 6 are sent only when they change, so the last
                // ones seen stay in force for every following CC 38.
                if (nrpnMarks == 7)
                    applyNrpn (nrpnObject, nrpnParameter, nrpnMsb, value);
                break;
            default: break;
        }
        return;
    }

    if (kind == 0xC0 && size == 2)
    {
        const uint8_t n = m[1] & 0x7F;
        programChanges.push_back (n);
        // Programs 0..4 load Preset RAM. Programs 5..49 load from bank 0: program 7 copies bytes
        // 28672..32767. Programs 50..127 are logged but change nothing, so the current patch and
        // program stay as they were.
        if (n < presetRamSlots)
        {
            program = n;
            patch = presetRamData[n];
        }
        else if (n < patchesPerBank)
        {
            program = n;
            const auto from = patchBankData[0].begin() + (long) (n * patchSize);
            patch.assign (from, from + (long) patchSize);
        }
    }
}

void KelvoSim::applyNrpn (uint8_t object, uint8_t parameter, uint8_t msb, uint8_t lsb)
{
    // The patch goes through SimRecord::stamp whether or not the field map took the value. mapped
    // records whether it did.
    const bool mapped = SimFieldMap::apply (patch.data(), object, parameter, msb, lsb);
    SimRecord::stamp (SimRecord::Kind::patch, patch.data());
    nrpns.push_back ({ object, parameter, msb, lsb, mapped });
}

std::vector<KelvoSim::Bytes> KelvoSim::turnKnob (uint8_t object, uint8_t parameter, int value14)
{
    // The value is clamped before splitting into 7-bit halves, so 300 gives msb 2 and lsb 44, and
    // anything above 16383 gives 127 and 127. Unlike an incoming NRPN, a knob move is not added to
    // the NRPN log.
    const int v = std::clamp (value14, 0, 16383);
    const uint8_t msb = (uint8_t) (v >> 7), lsb = (uint8_t) (v & 0x7F);
    SimFieldMap::apply (patch.data(), object & 0x7F, parameter & 0x7F, msb, lsb);
    SimRecord::stamp (SimRecord::Kind::patch, patch.data());

    const uint8_t status = (uint8_t) (0xB0 | (channel - 1));
    return { { status, 99, (uint8_t) (object & 0x7F) },
             { status, 98, (uint8_t) (parameter & 0x7F) },
             { status, 6, msb },
             { status, 38, lsb } };
}

//==============================================================================================
std::vector<KelvoSim::Bytes> KelvoSim::reply (uint8_t command, uint8_t x1, uint8_t x2, uint8_t x3,
                                              const uint8_t* data, size_t size)
{
    // The fault is read and disarmed before anything else, so it affects exactly this one reply
    // even when that reply is noReply.
    const Fault fault = armedFault;
    armedFault = Fault::none;
    if (fault == Fault::noReply)
        return {};

    // Dropping one byte makes the length not a multiple of 4, so transferCrc() gives 0 for the
    // shortened data.
    if (fault == Fault::wrongLength && size > 0)
        --size;
    Bytes payload = SimCodec::withTransferCrc (data, size);
    if (fault == Fault::badCrc)
        payload[payload.size() - 4] ^= 0x01;

    std::vector<Bytes> packets = SimCodec::buildReply (manufacturer, modelByte, channel, command, x1, x2, x3, payload, msbFill);
    // The middle packet is chosen: with 3 packets index 1, and with a single packet index 0.
    const size_t victim = packets.size() / 2;

    if (fault == Fault::foreignIdInPacket)
        for (int i = 0; i < 3; ++i)
            packets[victim][1 + (size_t) i] ^= 0x2A;
    if (fault == Fault::droppedPacket)
        packets.erase (packets.begin() + (long) victim);

    Bytes stray;
    if (fault == Fault::strayJPacket)
    {
        const uint8_t zeros[4] = {};
        // The stray packet carries four zero data bytes and their checksum, packed as one piece
        // with zero fill.
        stray = { 0xF0, manufacturer[0], manufacturer[1], manufacturer[2], modelByte, channel, 0x00, command,
                  SimCodec::letterOnly, x1, x2, x3 };
        const Bytes small = SimCodec::withTransferCrc (zeros, sizeof (zeros));
        SimCodec::packPiece (small.data(), small.size(), small.size(), SimCodec::MsbFill::zeros, stray);
        stray.push_back (0xF7);
    }
    else if (fault == Fault::shortPacket)
        stray = { 0xF0, manufacturer[0], manufacturer[1], manufacturer[2], modelByte, 0xF7 };
    else if (fault == Fault::strayF7)
        stray = { 0xF7 };

    // Stray bytes always go out before the genuine packets.
    if (! stray.empty())
        packets.insert (packets.begin(), std::move (stray));
    return packets;
}

KelvoSim::Bytes KelvoSim::statusRecord() const
{
    Bytes status (statusSize, 0);
    // Only bytes 4..7 are filled: the word checksum of the current patch past its first 8 bytes.
    // The rest of the status record stays zero.
    putU32 (&status[4], SimCodec::wordCrc (patch.data() + 8, patchSize - 8));
    return status;
}

KelvoSim::Bytes KelvoSim::deviceInfo() const
{
    Bytes info = deviceInfoRecord;
    // Copies the current patch's bytes 8..23 into the record at 146..161 at each call, so
    // setDeviceInfo() cannot keep other content there.
    std::copy (patch.begin() + 8, patch.begin() + 24, info.begin() + 146);
    return info;
}

namespace
{
// A whole image of exactly its size replaces the state it is for; any other changes nothing.
bool replaceWhole (KelvoSim::Bytes& state, const KelvoSim::Bytes& image, size_t size)
{
    // An image of any other size is refused without touching the state.
    if (image.size() != size)
        return false;
    state = image;
    return true;
}
} // namespace

bool KelvoSim::setCurrentPatch (const Bytes& record) { return replaceWhole (patch, record, patchSize); }
// Writes into the pattern location currently selected, so currentPattern() and patternAt() of that
// location both change.
bool KelvoSim::setCurrentPattern (const Bytes& record) { return replaceWhole (patternLocationData[(size_t) patternLocation], record, patternSize); }
bool KelvoSim::setCurrentSequence (const Bytes& record) { return replaceWhole (sequence, record, sequenceSize); }
bool KelvoSim::setScreen (const Bytes& image) { return replaceWhole (screenImage, image, screenSize); }
bool KelvoSim::setDeviceInfo (const Bytes& record) { return replaceWhole (deviceInfoRecord, record, deviceInfoSize); }

void KelvoSim::setPixel (int column, int row, int level)
{
    // Coordinates outside 128 by 64 are ignored. Each byte holds two pixels, the even-numbered
    // pixel in its low nibble: column 1, row 0 is pixel 1, the high nibble of byte 0.
    if (column < 0 || column >= 128 || row < 0 || row >= 64)
        return;
    const int p = row * 128 + column;
    uint8_t& byte = screenImage[(size_t) p / 2];
    byte = (p % 2 == 0) ? (uint8_t) ((byte & 0xF0) | (level & 0x0F)) : (uint8_t) ((byte & 0x0F) | ((level & 0x0F) << 4));
}

void KelvoSim::clearLog()
{
    // Clears the logs and counters only; state, the armed fault, the firmware image and the NRPN
    // controller memory remain.
    commands.clear();
    transfers.clear();
    nrpns.clear();
    programChanges.clear();
    crcErrors = lengthErrors = ignoredMessages = 0;
}
