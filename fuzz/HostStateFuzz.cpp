// Arbitrary host state blocks through setStateInformation, then getStateInformation.
//
// Either the stored presets are as they were (a block the processor refused, or one holding
// the same presets), or the state the processor now reports loads back into exactly itself
// (get, set, get gives the same bytes). One processor serves every input; each input starts from the state the last
// one left, as a host's project does when it is reloaded again and again.
//
// With KELVO_STATE_SEED_DIR set, the processor's default state is written there as a seed.

#include "KelvoEditPluginAudioProcessor.h"
#include "Clock.h"
#include "MidiPortBackend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
class NoPorts final : public MidiPortBackend
{
public:
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
};

using Presets = std::array<std::array<uint8_t, 4096>, KelvoEditPluginAudioProcessor::numPrograms>;

juce::ScopedJuceInitialiser_GUI* runtime = nullptr;
NoPorts* ports = nullptr;
ManualClock* manualClock = nullptr;
KelvoEditPluginAudioProcessor* processor = nullptr;
Presets* before = nullptr;

void takePresets (Presets& out)
{
    for (int i = 0; i < KelvoEditPluginAudioProcessor::numPrograms; ++i)
        processor->pluginSettings.getStoredPreset (i, out[(size_t) i].data());
}

void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    runtime = new juce::ScopedJuceInitialiser_GUI();
    ports = new NoPorts();
    manualClock = new ManualClock();
    processor = new KelvoEditPluginAudioProcessor (LinkOptions { ports, manualClock, false });
    before = new Presets();

    if (const char* dir = std::getenv ("KELVO_STATE_SEED_DIR"))
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        juce::File (juce::String (dir)).getChildFile ("default-state").replaceWithData (state.getData(), state.getSize());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    takePresets (*before);
    processor->setStateInformation (data, (int) std::min<size_t> (size, 1 << 24));

    static Presets after; // 200 kB: not on the stack
    takePresets (after);
    if (after == *before)
        return 0;

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // The block changed presets: the processor must have taken a state it can give back
    // whole, so what it reports now loads back into exactly the same bytes.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    juce::MemoryBlock again;
    processor->getStateInformation (again);
    if (again != state)
        fail ("the reported state does not load back into itself");
    return 0;
}
