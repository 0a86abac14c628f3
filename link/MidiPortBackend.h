#pragma once

#include <JuceHeader.h>
#include <memory>

// An opened MIDI input: delivers whole messages (SysEx reassembled) to its callback on the
// backend's own thread between start() and stop().
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// An opened MIDI output: sends one complete message at once on the calling thread.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual void sendNow (const juce::MidiMessage& message) = 0;
};

// The system's MIDI devices as the link sees them: names in system order, opened by index.
// The JUCE implementation serves real use; the virtual one serves tests and the simulator.
class MidiPortBackend
{
public:
    virtual ~MidiPortBackend() = default;
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    // Null when the device cannot be opened. The callback receives a null source for
    // devices that are not JUCE MidiInputs.
    virtual std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;
};
