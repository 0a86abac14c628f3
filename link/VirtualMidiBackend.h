#pragma once

#include "MidiPortBackend.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// MIDI devices that live in this process: tests and the simulated synthesizer plug them in,
// unplug them, reorder them and make them refuse to open. Input callbacks receive a null
// source. Every operation may be called from any thread.
class VirtualMidiBackend final : public MidiPortBackend
{
public:
    using OutputSink = std::function<void (const juce::MidiMessage&)>;

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    // --- the system's view ---
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;

    // --- plugging (position -1 appends; a name already present is left where it is) ---
    void addInput (const juce::String& name, int position = -1);
    void addOutput (const juce::String& name, int position = -1);

    // Unplugs: the name vanishes from the list, ports opened on it go dead (an input delivers
    // nothing more, an output swallows what it is sent). False when no such device.
    bool removeInput (const juce::String& name);
    bool removeOutput (const juce::String& name);

    // Puts the present devices in this order; names not present are plugged in, present
    // names left out are unplugged. Open ports of names that stay keep working.
    void setInputOrder (const juce::StringArray& names);
    void setOutputOrder (const juce::StringArray& names);

    // Opening a device of this name (either direction) fails while refused.
    void setOpenRefused (const juce::String& name, bool refused);

    // --- traffic ---
    // Hands a message to every started port of the input; false when none took it.
    bool sendToInput (const juce::String& name, const juce::MidiMessage& message);

    // Where the messages sent to an output go. Without a sink they are recorded for
    // takeSentMessages. The sink runs on the sending thread, outside the backend's locks.
    void setOutputSink (const juce::String& name, OutputSink sink);
    std::vector<juce::MidiMessage> takeSentMessages (const juce::String& name);

    int getNumOpenInputs (const juce::String& name);
    int getNumStartedInputs (const juce::String& name);
    int getNumOpenOutputs (const juce::String& name);

    struct InputDevice;
    struct OutputDevice;
    struct OutputChannel;

private:
    std::shared_ptr<InputDevice> findInput (const juce::String& name);
    std::shared_ptr<OutputDevice> findOutput (const juce::String& name);
    std::shared_ptr<OutputChannel> channelFor (const juce::String& name);
    void plugInput (const juce::String& name, int position);
    void plugOutput (const juce::String& name, int position);

    std::mutex lock;
    std::vector<std::shared_ptr<InputDevice>> inputs;   // present, in system order
    std::vector<std::shared_ptr<OutputDevice>> outputs; // present, in system order
    juce::StringArray refusedNames;
    // Sinks and recordings belong to the name, so a device plugged in again keeps its sink.
    std::vector<std::shared_ptr<OutputChannel>> channels;

    JUCE_DECLARE_NON_COPYABLE (VirtualMidiBackend)
};
