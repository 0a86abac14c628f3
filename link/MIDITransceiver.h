#pragma once

#include "MIDIConnection.h"
#include "NrpnAssembler.h"
#include "SysExReceiver.h"
#include "SharedSendState.h"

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
//
// Sending: commands and channel messages go out at once on the calling thread; transfers are
// queued whole with due times and paced by each output's sending thread. While a paced
// transfer is still due to go out, every other send is refused with "Already busy sending!".
class MIDITransceiver : public MIDIConnection
{
public:
    explicit MIDITransceiver (const LinkOptions& options);
    ~MIDITransceiver() override;

    virtual KelvoPluginParameter* findHostParameter (int object, int parameter) = 0;
    virtual void applyParameterToPatch (const uint8_t* record) = 0;

    // --- sending (every message goes to every open output) ---

    // Sends every message of the block now, in order, to every open output (paced packets go
    // through schedulePacket). True when at least one output was open.
    bool scheduleOnOutputs (const juce::MidiBuffer& block);
    // True when refused as busy.
    bool sendCommand (const juce::String& logText, uint8_t command, uint8_t argument);
    // Offset after the last packet; 0 for more than 1048575 bytes; the start offset when refused.
    uint32_t sendSysExStream (const uint8_t* data, size_t length, uint32_t startOffset);
    // Sends requestData as firmware chunks; always true.
    bool sendFirmware();
    uint32_t sendPatchToCurrent (int programNumber, const uint8_t* patch);
    // True when refused as busy. Kinds outside 1..13 send nothing and return false.
    bool sendMessageBlock (const juce::MidiBuffer& block, int sendKind, const juce::String& text);
    // True when refused as busy: the synthesizer did not get it.
    bool sendNRPN (const uint8_t* record, int source);
    // True when refused as busy.
    bool sendProgramChange (int programNumber);
    // SysEx from the host, passed on at once under the busy rule; true when refused. The
    // caller shows its own text for the host's line.
    bool sendHostSysEx (const juce::MidiMessage& message);

    // The synthesizer's NRPN pointer may have moved without this link knowing (controllers
    // 99, 98 or 6 passed through from the host): the next NRPN goes out in full on every
    // port this link has open.
    void forgetNrpnCache();

    // The lock that makes one send (busy test, busy window, sysExOutBuffer, scheduling) whole
    // with respect to sends from other threads and other instances. Callers that pack into a
    // buffer of their own (the librarian) need not hold it: the send takes it.
    juce::CriticalSection& getSendLock() noexcept { return SharedSendState::sendLock(); }

    // Back to a new link's sending and receiving state (devices and settings stay): nothing
    // gathered or completed, no NRPN assembled, no reply awaited, FIFOs empty. Only while
    // no input, worker or timer is running.
    void resetTransceiverState();

    // --- receiving and routing (worker thread only) ---
    void routeIncomingMessage (const juce::MidiMessage& message, MessageSource source);
    void receiveSysExByte (uint8_t byte);

    // A transfer has just completed (replyCommand, getCompletedTransfer()). The protocol engine
    // takes it in at once, so a second one completing in the same drain cannot replace it.
    virtual void transferCompleted() {}

    // The newest completed transfer (valid while replyComplete is set); the parser empties it.
    std::vector<uint8_t>& getCompletedTransfer() noexcept { return receiver.getCompleteBuffer(); }
    const SysExReceiver& getReceiver() const noexcept { return receiver; }

    // Activity flags: set by whoever sees the traffic, cleared by the timer.
    std::atomic<uint8_t> midiInActivity { 0 }, midiOutActivity { 0 }, sysExOutActivity { 0 }, sysExInActivity { 0 };

    std::vector<uint8_t> requestData;
    std::atomic<bool> thruEnabledFlag { false };
    uint8_t modelByte = 6;
    uint8_t midiChannel = 1;
    std::atomic<uint32_t> lastSentPatchCrc { 0 };
    std::atomic<bool> replyComplete { true };
    std::atomic<bool> replyOutstanding { false };
    std::atomic<uint32_t> sendRate { 11000 };
    std::atomic<bool> forwardSysExFlag { false };
    uint8_t replyCommand = 0;
    int statusResendCount = 0;

    static constexpr size_t sysExOutCapacity = 1048576;
    static constexpr size_t maxStreamLength = sysExOutCapacity - 1;

    // True while a paced transfer of this link is still due to go out.
    bool isSendingTransfer() const noexcept;
    // This link's paced transfer: from its first packet's hand-over to its last packet's
    // due time (several streams handed over as one transfer share the start).
    BusyWindow getTransferWindow() const noexcept { return BusyWindow::unpack (transferWindow.load()); }

    // The busy window guards the one synthesizer that every instance in the process talks to.
    static uint32_t getBusyUntil() noexcept { return SharedSendState::getBusyWindow().until; }
    bool isBusyAt (uint32_t now) const noexcept { return SharedSendState::getBusyWindow().covers (now); }
    // A fresh process state, for tests: no transfer in the window, no port's NRPN cache.
    static void resetBusyWindow() { SharedSendState::reset(); }

protected:
    // Each of these runs with the send lock held.
    bool refuseIfBusy (uint32_t now);
    void setBusyUntil (uint32_t now, uint32_t until) noexcept { SharedSendState::setBusyWindow ({ now, until }, this); }
    bool sendNowLocked (const juce::MidiBuffer& block, const juce::String& text, bool& refused);
    void showOutputResult (bool delivered, std::atomic<uint8_t>& activity, const juce::String& text);
    // Queues one packet on every open output, due at dueMs and dueMicros past it.
    bool schedulePacket (const uint8_t* data, int length, uint32_t dueMs, uint32_t dueMicros);
    void noteTransfer (uint32_t now, uint32_t due, bool starts) noexcept;
    std::atomic<uint64_t> transferWindow { 0 };

    // Names of the output ports this link has open (send lock held).
    juce::StringArray openOutputNames() const;

    std::unique_ptr<uint8_t[]> sysExOutBuffer; // 1048576 packet bytes + 4089 checksum scratch

    // Receiver and NRPN assembly belong to this link alone: two instances in one process
    // must not complete each other's transfers or records.
    SysExReceiver receiver;
    NrpnAssembler synthNrpn, dawNrpn;

    JUCE_DECLARE_NON_COPYABLE (MIDITransceiver)
};
