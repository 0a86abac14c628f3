#pragma once

#include "Clock.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "LinkOptions.h"
#include "MidiPortBackend.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <array>
#include <cstring>
#include <memory>

namespace coretest
{
// A system with no MIDI devices at all.
class NoPortsBackend final : public MidiPortBackend
{
public:
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
};

// A processor whose link runs no thread or timer, on a manual clock and a port-less backend.
struct TestProcessor
{
    NoPortsBackend backend;
    ManualClock clock;
    std::unique_ptr<KelvoEditPluginAudioProcessor> processor;

    TestProcessor()
    {
        LinkOptions options;
        options.backend = &backend;
        options.clock = &clock;
        options.startThreadAndTimer = false;
        processor = std::make_unique<KelvoEditPluginAudioProcessor> (options);
    }

    KelvoEditPluginAudioProcessor* operator->() const noexcept { return processor.get(); }
    KelvoEditPluginAudioProcessor& operator*() const noexcept { return *processor; }
};

using Patch = std::array<uint8_t, 4096>;

// A valid patch with the given name and a body pattern.
inline Patch makePatch (const char* name, uint8_t fill)
{
    Patch p;
    p.fill (fill);
    std::memset (p.data() + 8, ' ', 16);
    std::memcpy (p.data() + 8, name, std::min<size_t> (16, std::strlen (name)));
    stampPatchHeader (p.data());
    return p;
}
} // namespace coretest
