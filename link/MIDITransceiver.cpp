#include "MIDITransceiver.h"
#include "MidiTrafficText.h"
#include "SysExProtocol.h"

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

constexpr int synthLine = 0, hostLine = 2, outputLine = 1;
} // namespace

std::atomic<uint32_t> MIDITransceiver::busyUntil { 0 };

MIDITransceiver::MIDITransceiver (const LinkOptions& options)
    : MIDIConnection (options),
      sysExOutBuffer (new uint8_t[sysExOutCapacity + 4089]()),
      receiver (sysExManufacturerId)
{
}

MIDITransceiver::~MIDITransceiver() = default;

bool MIDITransceiver::scheduleOnOutputs (const juce::MidiBuffer&, bool, uint32_t, uint32_t) { return false; }
bool MIDITransceiver::sendCommand (const juce::String&, uint8_t, uint8_t) { return false; }
uint32_t MIDITransceiver::sendSysExStream (const uint8_t*, size_t, uint32_t startOffset) { return startOffset; }
bool MIDITransceiver::sendFirmware() { return true; }
uint32_t MIDITransceiver::sendPatchToCurrent (int, const uint8_t*) { return 0; }
bool MIDITransceiver::sendMessageBlock (const juce::MidiBuffer&, int, const juce::String&) { return false; }
void MIDITransceiver::sendNRPN (const uint8_t*, int) {}
void MIDITransceiver::sendProgramChange (int) {}

void MIDITransceiver::receiveSysExByte (uint8_t byte)
{
    switch (receiver.receiveByte (byte))
    {
        case SysExReceiver::Event::packetStarted:
            setStatusText (MidiTrafficText::receivedSysEx (receiver.getBytesBeforePacket()), synthLine);
            break;
        case SysExReceiver::Event::aborted:
            setStatusText ("aborted - SysEx not received correctly", synthLine);
            break;
        case SysExReceiver::Event::completed:
            replyCommand = receiver.getCompletedCommand();
            replyComplete.store (true);
            break;
        case SysExReceiver::Event::none:
            break;
    }
}

void MIDITransceiver::passHostSysExThrough (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (sendLock);
        const uint32_t now = clock.nowMs();

        if (isBusy (now))
        {
            setStatusText ("Already busy sending!", outputLine);
        }
        else
        {
            busyUntil.store (now);
            juce::MidiBuffer block;
            block.addEvent (message, 0);

            if (scheduleOnOutputs (block, true, now, 0))
            {
                sysExOutActivity.store (1);
                setStatusText ("SysEx from DAW", outputLine);
            }
            else
            {
                midiOutActivity.store (0);
                setStatusText ("No Kelvo device available.", outputLine);
            }
        }
    }
    setStatusText (MidiTrafficText::sysExFromHost (message.getRawDataSize()), hostLine);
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
            passHostSysExThrough (message);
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
                forgetNrpnSendCache();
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
