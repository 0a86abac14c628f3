#include "MIDITransceiver.h"

std::atomic<uint32_t> MIDITransceiver::busyUntil { 0 };

MIDITransceiver::MIDITransceiver (const LinkOptions& options)
    : MIDIConnection (options),
      sysExOutBuffer (new uint8_t[sysExOutCapacity + 4089]())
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
void MIDITransceiver::routeIncomingMessage (const juce::MidiMessage&, MessageSource) {}
void MIDITransceiver::receiveSysExByte (uint8_t) {}
