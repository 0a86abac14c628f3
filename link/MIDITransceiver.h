#pragma once

#include "MIDIConnection.h"
#include "NrpnAssembler.h"
#include "SysExReceiver.h"

#include <atomic>
#include <vector>

class KelvoPluginParameter;

// Where a MIDI message handed to the router came from.
enum class MessageSource : int
{
    daw = 0,
    synth = 1,
    editPage = 2
};

// Middle layer of the link: paced sending to every open synthesizer output, the SysEx
// receiver and the routing of incoming MIDI.
class MIDITransceiver : public MIDIConnection
{
public:
    explicit MIDITransceiver (const LinkOptions& options);
    ~MIDITransceiver() override;

    virtual KelvoPluginParameter* findHostParameter (int object, int parameter) = 0;
    virtual void applyParameterToPatch (const uint8_t* record) = 0;

    // --- sending (every message goes to every open output) ---
    bool scheduleOnOutputs (const juce::MidiBuffer& block, bool immediate, uint32_t startMs, uint32_t byteOffset);
    // True when refused as busy.
    bool sendCommand (const juce::String& logText, uint8_t command, uint8_t argument);
    // Offset after the last packet; 0 for more than 1048575 bytes; the start offset when refused.
    uint32_t sendSysExStream (const uint8_t* data, size_t length, uint32_t startOffset);
    bool sendFirmware();
    uint32_t sendPatchToCurrent (int programNumber, const uint8_t* patch);
    // True when refused as busy.
    bool sendMessageBlock (const juce::MidiBuffer& block, int sendKind, const juce::String& text);
    void sendNRPN (const uint8_t* record, int source);
    void sendProgramChange (int programNumber);

    // The lock that makes one send (busy test, busyUntil, sysExOutBuffer, scheduling) whole
    // with respect to sends from other threads; the librarian holds it while it packs.
    juce::CriticalSection& getSendLock() noexcept { return sendLock; }
    uint8_t* getSysExOutBuffer() noexcept { return sysExOutBuffer.get(); }

    // --- receiving and routing (worker thread only) ---
    void routeIncomingMessage (const juce::MidiMessage& message, MessageSource source);
    void receiveSysExByte (uint8_t byte);

    // The newest completed transfer (valid while replyComplete is set); the parser empties it.
    std::vector<uint8_t>& getCompletedTransfer() noexcept { return receiver.getCompleteBuffer(); }
    const SysExReceiver& getReceiver() const noexcept { return receiver; }

    // Activity flags: set by whoever sees the traffic, cleared by the timer.
    std::atomic<uint8_t> midiInActivity { 0 }, midiOutActivity { 0 }, sysExOutActivity { 0 }, sysExInActivity { 0 };

    std::vector<uint8_t> requestData;
    std::vector<uint8_t> deliveryData;
    bool thruEnabledFlag = false;
    uint8_t modelByte = 6;
    uint8_t midiChannel = 1;
    std::atomic<uint32_t> lastSentPatchCrc { 0 };
    std::atomic<bool> replyComplete { true };
    std::atomic<bool> replyOutstanding { false };
    std::atomic<uint32_t> sendRate { 11000 };
    bool forwardSysExFlag = false;
    uint8_t replyCommand = 0;
    int statusResendCount = 0;

    static constexpr size_t sysExOutCapacity = 1048576;

    // The busy time guards the one synthesizer that every instance in the process talks to.
    static std::atomic<uint32_t> busyUntil;

protected:
    // Host SysEx goes out at once, whole, under the busy rule.
    void passHostSysExThrough (const juce::MidiMessage& message);
    void forgetNrpnSendCache() noexcept {}

    // Receiver and NRPN assembly belong to this link alone: two instances in one process
    // must not complete each other's transfers or records.
    SysExReceiver receiver;
    NrpnAssembler synthNrpn, dawNrpn;

    bool isBusy (uint32_t now) const noexcept { return isBefore (now, busyUntil.load()); }

    juce::CriticalSection sendLock;
    std::unique_ptr<uint8_t[]> sysExOutBuffer; // 1048576 packet bytes + 4089 checksum scratch

    JUCE_DECLARE_NON_COPYABLE (MIDITransceiver)
};
