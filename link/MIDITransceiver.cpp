#include "MIDITransceiver.h"
#include "MidiTrafficText.h"
#include "SysExProtocol.h"
#include "RecordCrc.h"
#include "ReplyTable.h"
#include "SysExCodec.h"

namespace
{
constexpr int patchRecordSize = 4096;
constexpr size_t crcScratchOffset = MIDITransceiver::sysExOutCapacity;
constexpr size_t crcScratchSize = 4089;

bool isSentKind (int kind) noexcept { return kind >= 1 && kind <= 13; }
} // namespace

namespace
{
// Routing tags of sendMessageBlock.
enum SendKind
{
    editPageNote = 2,
    editPageController = 3,
    hostNote = 8,
    hostController = 9,
    hostPitchWheel = 10,
    hostOther = 11,
    hostNrpn = 12
};

constexpr int synthLine = 0, hostLine = 2;
} // namespace

MIDITransceiver::MIDITransceiver (const LinkOptions& options)
    : MIDIConnection (options),
      sysExOutBuffer (new uint8_t[sysExOutCapacity + crcScratchSize]()),
      receiver (sysExManufacturerId)
{
}

MIDITransceiver::~MIDITransceiver()
{
    // A transfer ends with the link that sends it (a reset, the host removing the plug-in):
    // once its queued packets are dropped and its sending threads have stopped, the window it
    // holds guards nothing, and left standing it would refuse every other instance's sends
    // until the transfer's planned end, minutes at the slowest rate.
    closeOutputsQuietly();
    SharedSendState::endBusyWindowOf (this);
}

//==============================================================================
bool MIDITransceiver::refuseIfBusy (uint32_t now)
{
    if (! isBusyAt (now))
        return false;
    setStatusText ("Already busy sending!", 1);
    return true;
}

void MIDITransceiver::showOutputResult (bool delivered, std::atomic<uint8_t>& activity, const juce::String& text)
{
    if (delivered)
    {
        activity = 1;
        setStatusText (text, 1);
    }
    else
    {
        midiOutActivity = 0;
        setStatusText ("No Kelvo device available.", 1);
    }
}

bool MIDITransceiver::scheduleOnOutputs (const juce::MidiBuffer& block)
{
    // The outputs' lock is held for the walk: a device closed on the message thread waits
    // until this send has handed its messages over.
    const juce::ScopedLock sl (kelvoOutputs.getLock());
    bool anyOpen = false;

    for (auto* entry : kelvoOutputs)
    {
        auto* output = entry->output.get();
        if (output == nullptr)
            continue;
        anyOpen = true;

        for (const auto event : block)
            output->sendNow (event.getMessage());
    }
    return anyOpen;
}

bool MIDITransceiver::schedulePacket (const uint8_t* data, int length, uint32_t dueMs, uint32_t dueMicros)
{
    const juce::ScopedLock sl (kelvoOutputs.getLock());
    bool anyOpen = false;
    for (auto* entry : kelvoOutputs)
    {
        if (auto* output = entry->output.get())
        {
            output->schedule (juce::MidiMessage (data, length), dueMs, dueMicros);
            anyOpen = true;
        }
    }
    return anyOpen;
}

bool MIDITransceiver::sendNowLocked (const juce::MidiBuffer& block, const juce::String& text, bool& refused)
{
    const auto now = clock.nowMs();
    refused = refuseIfBusy (now);
    if (refused)
        return false;

    setBusyUntil (now, now);
    const bool delivered = scheduleOnOutputs (block);
    showOutputResult (delivered, midiOutActivity, text);
    return delivered;
}

void MIDITransceiver::noteTransfer (uint32_t now, uint32_t due, bool starts) noexcept
{
    auto window = BusyWindow::unpack (transferWindow.load());
    if (starts)
        window.from = now;
    window.until = due;
    transferWindow.store (window.pack());
}

bool MIDITransceiver::isSendingTransfer() const noexcept
{
    return BusyWindow::unpack (transferWindow.load()).covers (clock.nowMs());
}

//==============================================================================
bool MIDITransceiver::sendCommand (const juce::String& logText, uint8_t command, uint8_t argument)
{
    const uint8_t message[sysExCommandMessageSize] = {
        sysExStart, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
        modelByte, midiChannel, sysExHeaderPad, command, argument, sysExEnd
    };
    juce::MidiBuffer block;
    block.addEvent (message, (int) sizeof (message), 0);

    const juce::ScopedLock sl (getSendLock());
    const auto now = clock.nowMs();
    if (refuseIfBusy (now))
        return true;

    setBusyUntil (now, now);

    // Only a command that went out waits for a reply; screenshot and status requests are
    // polled and wait for nothing.
    if (command != 16 && command != 17)
        replyOutstanding = true;

    showOutputResult (scheduleOnOutputs (block), sysExOutActivity, "SysEx: " + logText);
    return false;
}

uint32_t MIDITransceiver::sendSysExStream (const uint8_t* data, size_t length, uint32_t startOffset)
{
    if (length > maxStreamLength)
        return 0;

    const juce::ScopedLock sl (getSendLock());
    const auto rate = sendRate.load();
    uint64_t offset = startOffset;
    size_t pos = 0;

    while (pos < length)
    {
        // A packet ends with its first F7; a tail without one goes as a packet of its own.
        size_t end = pos;
        while (end < length && data[end] != sysExEnd)
            ++end;
        if (end < length)
            ++end;

        const auto now = clock.nowMs();
        if (offset == 0 && refuseIfBusy (now))
            return 0;

        // Every packet is due by its own offset, however long the transfer: a bulk upload at
        // the slowest rate runs for many minutes and must still go out at the chosen pace.
        const auto due = pacedDueTime (now, offset, rate);
        setBusyUntil (now, due);
        noteTransfer (now, due, offset == startOffset && startOffset == 0);
        const bool delivered = schedulePacket (data + pos, (int) (end - pos), due, pacedDueMicros (offset, rate));
        showOutputResult (delivered, sysExOutActivity, "Sending SysEx data...");

        offset += end - pos;
        pos = end;
    }
    return (uint32_t) offset;
}

bool MIDITransceiver::sendFirmware()
{
    const juce::ScopedLock sl (getSendLock());
    const auto* image = requestData.data();
    const size_t length = requestData.size();
    const size_t count = firmwareChunkCount (length);
    const auto rate = sendRate.load();
    uint64_t offset = 0;

    for (size_t i = 0; i < count; ++i)
    {
        const auto chunk = buildFirmwareChunk (i, image, length, count, modelByte, midiChannel);

        const auto now = clock.nowMs();
        if (offset == 0 && refuseIfBusy (now))
            break;

        const auto due = pacedDueTime (now, offset, rate);
        setBusyUntil (now, due);
        noteTransfer (now, due, i == 0);
        const bool delivered = schedulePacket (chunk.data(), (int) chunk.size(), due, pacedDueMicros (offset, rate));
        showOutputResult (delivered, sysExOutActivity, "Sending Firmware data SysEx");
        offset += chunk.size();
    }
    return true;
}

uint32_t MIDITransceiver::sendPatchToCurrent (int programNumber, const uint8_t* patch)
{
    const juce::ScopedLock sl (getSendLock());
    auto* buffer = sysExOutBuffer.get();

    // Recorded before sending, sent or not: the status reply is compared against it.
    lastSentPatchCrc = computePatchCrc (buffer + crcScratchOffset, patch);

    // The program number is a header byte: 7 bits, as the program change that chose it.
    const auto packed = packSysExData (buffer, patch, patchRecordSize, (uint8_t) SysExCommand::patch,
                                       126, (uint8_t) (programNumber & 0x7F), 0, modelByte, midiChannel);
    return sendSysExStream (buffer, packed, 0);
}

bool MIDITransceiver::sendMessageBlock (const juce::MidiBuffer& block, int sendKind, const juce::String& text)
{
    if (! isSentKind (sendKind))
        return false;

    const juce::ScopedLock sl (getSendLock());
    bool refused = false;
    sendNowLocked (block, text, refused);
    return refused;
}

bool MIDITransceiver::sendHostSysEx (const juce::MidiMessage& message)
{
    juce::MidiBuffer block;
    block.addEvent (message, 0);

    const juce::ScopedLock sl (getSendLock());
    const auto now = clock.nowMs();
    if (refuseIfBusy (now))
        return true;

    setBusyUntil (now, now);
    showOutputResult (scheduleOnOutputs (block), sysExOutActivity, "SysEx from DAW");
    return false;
}

bool MIDITransceiver::sendNRPN (const uint8_t* record, int source)
{
    const juce::ScopedLock sl (getSendLock());

    // The synthesizer's NRPN pointer belongs to the port: another instance with the same port
    // open moves it too. The message goes to every open port, so it carries each controller
    // that any of them lacks.
    const auto ports = openOutputNames();
    NrpnSendCache common;
    for (int i = 0; i < ports.size(); ++i)
    {
        const auto& cache = SharedSendState::nrpnCacheFor (ports[i]);
        if (i == 0)
            common = cache;
        else
            common.keepOnlyCommon (cache);
    }

    const auto plan = common.plan (record);
    const int channel = juce::jlimit (1, 16, (int) midiChannel);

    juce::MidiBuffer block;
    juce::String text;
    for (int i = 0; i < plan.count; ++i)
    {
        const auto value = plan.values[(size_t) i];
        block.addEvent (juce::MidiMessage::controllerEvent (channel, plan.controllers[(size_t) i], value), i + 1);
        text << " " << juce::String::toHexString ((int) value).toUpperCase();
    }

    const bool fromHost = source == 12;
    text << (fromHost ? " from DAW" : " from KelvoEdit");

    bool refused = false;
    const bool delivered = sendNowLocked (block, text, refused);

    // The cache must say what the synthesizer holds: it moves only with a delivery, and a
    // refused send leaves the synthesizer's state unknown to the next one.
    for (const auto& name : ports)
    {
        auto& cache = SharedSendState::nrpnCacheFor (name);
        if (refused)
            cache.forget();
        else if (delivered)
            cache.remember (plan);
    }
    SharedSendState::expireNrpnCachesIfDue (clock.nowMs());
    return refused;
}

void MIDITransceiver::forgetNrpnCache()
{
    const juce::ScopedLock sl (getSendLock());
    for (const auto& name : openOutputNames())
        SharedSendState::nrpnCacheFor (name).forget();
}

juce::StringArray MIDITransceiver::openOutputNames() const
{
    juce::StringArray names;
    const juce::ScopedLock sl (kelvoOutputs.getLock());
    for (auto* entry : kelvoOutputs)
        if (entry->output != nullptr)
            names.add (entry->name);
    return names;
}

bool MIDITransceiver::sendProgramChange (int programNumber)
{
    const int channel = juce::jlimit (1, 16, (int) midiChannel);
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::programChange (channel, programNumber & 0x7F), 1);
    return sendMessageBlock (block, 4, "program change " + juce::String (programNumber));
}

void MIDITransceiver::resetTransceiverState()
{
    resetConnectionState();
    receiver.reset();
    synthNrpn = {};
    dawNrpn = {};
    for (auto* flag : { &midiInActivity, &midiOutActivity, &sysExOutActivity, &sysExInActivity })
        flag->store (0);
    requestData.clear();
    lastSentPatchCrc = 0;
    replyComplete = true;
    replyOutstanding = false;
    replyCommand = 0;
    statusResendCount = 0;
    transferWindow = 0;
}

//==============================================================================
// The receiving half.
void MIDITransceiver::receiveSysExByte (uint8_t byte)
{
    switch (receiver.receiveByte (byte))
    {
        case SysExReceiver::Event::packetStarted:
        {
            // A long reply shows how much of it has come: a bulk backup takes many minutes.
            const int before = receiver.getBytesBeforePacket();
            const auto total = before > 0 ? ReplyTable::transferSize (receiver.getGatheringCommand()) : 0;
            if (total > 0)
                setStatusText (MidiTrafficText::receivedSysEx (before, (int) juce::jmin ((size_t) 99, (size_t) before * 100 / total)).data(),
                               synthLine);
            else
                setStatusText (MidiTrafficText::receivedSysEx (before).data(), synthLine);
            break;
        }
        case SysExReceiver::Event::aborted:
        {
            // While the user waits for an answer, this is what became of it: it replaces an
            // earlier failure still on the line, and stays until read.
            const char* text = "aborted - SysEx not received correctly";
            if (replyOutstanding.load())
                setFailureText (text, synthLine);
            else
                setStatusText (text, synthLine);
            break;
        }
        case SysExReceiver::Event::completed:
            replyCommand = receiver.getCompletedCommand();
            replyComplete.store (true);
            transferCompleted();
            break;
        case SysExReceiver::Event::none:
            break;
    }
}

void MIDITransceiver::routeIncomingMessage (const juce::MidiMessage& message, MessageSource source)
{
    const uint8_t* raw = message.getRawData();
    const int size = message.getRawDataSize();
    if (size <= 0)
        return;

    const uint8_t status = raw[0];
    const uint8_t kind = status & 0xF0;

    if (status == 0xF0)
    {
        if (source == MessageSource::synth)
        {
            sysExInActivity.store (1);
            for (int i = 0; i < size; ++i)
                receiveSysExByte (raw[i]);
        }
        else if (source == MessageSource::daw)
        {
            sendHostSysEx (message);
            setStatusText (MidiTrafficText::sysExFromHost (size), hostLine);
        }
        return;
    }

    // A channel message cut short cannot be read as its class; it goes as "anything else".
    const bool complete3 = size >= 3;
    const bool isController = kind == 0xB0 && complete3;
    const bool isNote = (kind == 0x90 || kind == 0x80) && complete3;
    const bool isAftertouch = kind == 0xA0 && complete3;
    const bool isPitchWheel = kind == 0xE0 && complete3;

    auto passOn = [this, &message] (int sendKind, const juce::String& text)
    {
        juce::MidiBuffer block;
        block.addEvent (message, 0);
        sendMessageBlock (block, sendKind, text);
    };

    if (isController && NrpnAssembler::isNrpnController (raw[1]))
    {
        const juce::String text = MidiTrafficText::describe (message);

        if (source == MessageSource::synth)
        {
            midiInActivity.store (1);
            if (synthNrpn.assembleNRPN (raw[1], raw[2]))
            {
                applyParameterToPatch (synthNrpn.getRecord());
                synthParameterFifo.write (synthNrpn.getRecord(), 4);
            }
            setStatusText (text, synthLine);
        }
        else if (source == MessageSource::daw)
        {
            // The host moves the synthesizer's NRPN pointer behind the sender's back.
            if (raw[1] != 38)
                forgetNrpnCache();
            passOn (hostNrpn, text);
            setStatusText (text, hostLine);
            if (dawNrpn.assembleNRPN (raw[1], raw[2]))
                applyParameterToPatch (dawNrpn.getRecord());
        }
        return;
    }

    if (isController)
    {
        if (source == MessageSource::daw)
        {
            const auto text = MidiTrafficText::describe (message);
            passOn (hostController, text);
            setStatusText (text, hostLine);
        }
        else if (source == MessageSource::editPage)
        {
            passOn (editPageController, MidiTrafficText::describe (message));
        }
        return;
    }

    if (isNote || isAftertouch || isPitchWheel)
    {
        const auto text = MidiTrafficText::describe (message);
        if (source == MessageSource::synth)
        {
            setStatusText (text, synthLine);
        }
        else if (source == MessageSource::daw)
        {
            passOn (isNote ? hostNote : (isPitchWheel ? hostPitchWheel : hostOther), text);
            setStatusText (text, hostLine);
        }
        else if (isNote)
        {
            passOn (editPageNote, text);
        }
        return;
    }

    if (source == MessageSource::synth)
    {
        setStatusText (MidiTrafficText::dataReceived(), synthLine);
    }
    else if (source == MessageSource::daw)
    {
        passOn (hostOther, MidiTrafficText::describe (message));
        setStatusText (MidiTrafficText::dataReceived(), hostLine);
    }
}
