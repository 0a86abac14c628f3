#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <memory>

#include "ByteFifo.h"
#include "LinkOptions.h"
#include "PluginSettings.h"
#include "ReceivedBackups.h"

class MIDIProcessor;
class KelvoPluginParameter;

// What the host talks to. Makes no sound: audio is cleared, host MIDI goes to the link's
// worker through midiFromHostFifo. Owns the link, the settings and preset store, the host
// parameters and the two FIFOs through which host threads reach the worker.
class KelvoEditPluginAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numPrograms = 50;
    static constexpr int numHostParameters = 355;
    static constexpr int fifoSize = 1024;

    // Real use: the process's MIDI backend, the system clock, worker thread and timer running.
    KelvoEditPluginAudioProcessor();
    // Wired as the options say (tests: their own backend, a manual clock, no thread or timer).
    explicit KelvoEditPluginAudioProcessor (const LinkOptions& linkOptions);
    ~KelvoEditPluginAudioProcessor() override;

    const juce::String getName() const override { return "KelvoEditPlugin"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& name) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Host parameter changes: one 4-byte record into parameterChangeFifo, then a wake of the
    // worker. Callable from any host thread (see the .cpp for how writers are kept apart).
    bool writeParameterRecord (const uint8_t* record) noexcept;

    // Host parameter by table index (0..354), or null.
    KelvoPluginParameter* getHostParameter (int index) const noexcept;

    // Members, in construction order. The link is deleted first of all (see the destructor).
    std::unique_ptr<MIDIProcessor> midiProcessor;
    ByteFifo midiFromHostFifo { fifoSize };
    ByteFifo parameterChangeFifo { fifoSize };
    juce::HashMap<int, KelvoPluginParameter*> parameterMap { 1750 };
    PluginSettings pluginSettings;
    // Backups the synthesizer sent, until saved or discarded; not part of the host's state.
    // Shared so that an answer given after the plug-in has gone finds nothing to act on.
    std::shared_ptr<ReceivedBackups> receivedBackups = std::make_shared<ReceivedBackups>();

private:
    void addObjectParameters (const juce::String& groupName, int object);
    void addSingleParameter (const juce::String& name, int parameter);
    void addHostParameter (const juce::String& name, int object, int parameter, int minimum, int maximum);

    juce::SpinLock parameterWriteLock;
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvoEditPluginAudioProcessor)
};
