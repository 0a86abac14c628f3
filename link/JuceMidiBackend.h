#pragma once

#include "MidiPortBackend.h"

#include <mutex>

// The system's MIDI devices through JUCE. Indexes refer to the latest listing of their
// direction, and a device is opened by the identifier that this listing gave it, so a device
// list that changes between the listing and the open never opens another device.
class JuceMidiBackend final : public MidiPortBackend
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;

private:
    std::mutex lock;
    juce::Array<juce::MidiDeviceInfo> lastInputs, lastOutputs;
};
