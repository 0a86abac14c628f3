#include "MIDIConnection.h"
#include "MIDIDeviceListBox.h"
#include "PacedOutput.h"

#include <cstring>

MidiDeviceListEntry::MidiDeviceListEntry (const juce::String& deviceName) : name (deviceName) {}

MidiDeviceListEntry::~MidiDeviceListEntry()
{
    output.reset();
    input.reset();
}

namespace
{
// Stand-in until the real port backends exist: a system without MIDI devices.
class NoDevicesBackend final : public MidiPortBackend
{
public:
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
};
} // namespace

MIDIConnection::MIDIConnection (const LinkOptions& options)
    : juce::Thread ("KelvoMIDIThread"),
      clock (options.clock != nullptr ? *options.clock : Clock::system()),
      backend (options.backend != nullptr ? *options.backend : *(ownedBackend = std::make_unique<NoDevicesBackend>()))
{
    inputListBox = std::make_unique<MIDIDeviceListBox> ("Midi Input Selector Kelvo", *this, true);
    outputListBox = std::make_unique<MIDIDeviceListBox> ("Midi Output Selector Kelvo", *this, false);

    for (auto& line : statusLines)
        std::strcpy (line.data(), " ");
}

MIDIConnection::~MIDIConnection()
{
    kelvoInputs.clear();
    kelvoOutputs.clear();
    outputListBox.reset();
    inputListBox.reset();
}

void MIDIConnection::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    bool written;
    {
        const juce::ScopedLock sl (synthFifoWriteLock);
        written = midiFromSynthFifo.write (message.getRawData(), message.getRawDataSize());
    }
    if (written)
        wakeWorker();
}

void MIDIConnection::updateDeviceList (bool) {}
void MIDIConnection::autoConnect() {}
void MIDIConnection::openDevice (bool, int) {}
void MIDIConnection::closeDevice (bool, int) {}
int MIDIConnection::findSystemDeviceIndex (int, bool, const juce::StringArray&) { return -1; }
MidiDeviceListEntry::Ptr MIDIConnection::findDeviceEntry (const juce::String&, bool) { return nullptr; }
MidiDeviceListEntry::Ptr MIDIConnection::getDeviceEntry (int row, bool isInput)
{
    auto& list = listFor (isInput);
    const juce::ScopedLock sl (list.getLock());
    return list[row];
}
bool MIDIConnection::deviceListDiffers (const juce::StringArray&, bool) { return false; }
void MIDIConnection::removeVanishedDevices (const juce::StringArray&, bool) {}
int MIDIConnection::getNumInputs() const noexcept { return kelvoInputs.size(); }
int MIDIConnection::getNumOutputs() const noexcept { return kelvoOutputs.size(); }

bool MIDIConnection::isKelvoDeviceName (const juce::String& name)
{
    return name.indexOfWholeWord ("Kelvo") >= 0;
}

juce::String MIDIConnection::getStatusText (int line) const
{
    if (line < 0 || line > 3)
        return {};
    const juce::SpinLock::ScopedLockType sl (statusLock);
    return juce::String (statusLines[(size_t) line].data());
}

void MIDIConnection::setStatusText (const juce::String& text, int line)
{
    if (line < 0 || line > 3 || text.length() >= 64)
        return;
    const auto utf8 = text.toStdString();
    const juce::SpinLock::ScopedLockType sl (statusLock);
    std::memcpy (statusLines[(size_t) line].data(), utf8.c_str(), std::min<size_t> (utf8.size() + 1, 64));
    statusLines[(size_t) line][63] = 0;
    statusLineShown[(size_t) line] = false;
}

bool MIDIConnection::takeUnshownStatusText (int line, juce::String& text)
{
    if (line < 0 || line > 3)
        return false;
    const juce::SpinLock::ScopedLockType sl (statusLock);
    if (statusLineShown[(size_t) line])
        return false;
    statusLineShown[(size_t) line] = true;
    text = juce::String (statusLines[(size_t) line].data());
    return true;
}
