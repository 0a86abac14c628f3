/*
 * Adapts JUCE's MIDI devices to the link's port interfaces. Each listing call stores, under the
 * mutex, the device infos it returned. An open looks up the identifier at the given index in that
 * stored listing, so the index must come from the latest listing of the same direction. The ports
 * own the JUCE device objects they wrap.
 */
#include "JuceMidiBackend.h"

namespace
{
class JuceInputPort final : public MidiInputPort
{
public:
    explicit JuceInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
    // Stops the device before the owned JUCE input is released with the member.
    ~JuceInputPort() override { input->stop(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort final : public MidiOutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}
    void sendNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add (d.name);
    return names;
}

juce::String identifierAt (const juce::Array<juce::MidiDeviceInfo>& listed, int index)
{
    // An index outside the listing, including any index before the first listing, gives an empty
    // identifier, which both openers treat as failure.
    return juce::isPositiveAndBelow (index, listed.size()) ? listed.getReference (index).identifier : juce::String();
}
} // namespace

juce::StringArray JuceMidiBackend::getInputNames()
{
    // The system is enumerated outside the lock; only the store of the result is guarded.
    auto devices = juce::MidiInput::getAvailableDevices();
    const std::lock_guard<std::mutex> l (lock);
    lastInputs = devices;
    return namesOf (devices);
}

juce::StringArray JuceMidiBackend::getOutputNames()
{
    auto devices = juce::MidiOutput::getAvailableDevices();
    const std::lock_guard<std::mutex> l (lock);
    lastOutputs = devices;
    return namesOf (devices);
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (int index, juce::MidiInputCallback& callback)
{
    juce::String identifier;
    {
        const std::lock_guard<std::mutex> l (lock);
        identifier = identifierAt (lastInputs, index);
    }
    if (identifier.isEmpty())
        return nullptr;

    // Opening by the stored identifier means that devices added or removed since the listing
    // cannot shift which device opens; a failed open is passed on as null.
    auto input = juce::MidiInput::openDevice (identifier, &callback);
    if (input == nullptr)
        return nullptr;
    return std::make_unique<JuceInputPort> (std::move (input));
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput (int index)
{
    juce::String identifier;
    {
        const std::lock_guard<std::mutex> l (lock);
        identifier = identifierAt (lastOutputs, index);
    }
    if (identifier.isEmpty())
        return nullptr;

    auto output = juce::MidiOutput::openDevice (identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutputPort> (std::move (output));
}
