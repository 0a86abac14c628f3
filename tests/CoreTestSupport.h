#pragma once

#include "Clock.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoPluginParameter.h"
#include "LinkOptions.h"
#include "MidiPortBackend.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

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

using Record = std::array<uint8_t, 4>;

// Every parameter record waiting in the processor's host FIFO, in order.
inline std::vector<Record> drainRecords (KelvoEditPluginAudioProcessor& p)
{
    std::vector<uint8_t> scratch (1023);
    const int n = p.parameterChangeFifo.hasData() ? p.parameterChangeFifo.readRecords (scratch.data(), 4) : 0;
    std::vector<Record> records;
    for (int i = 0; i < n; i += 4)
        records.push_back ({ scratch[(size_t) i], scratch[(size_t) i + 1], scratch[(size_t) i + 2], scratch[(size_t) i + 3] });
    return records;
}

// What the host does: set a normalised value through the base class.
inline void hostSets (KelvoPluginParameter& p, int value)
{
    static_cast<juce::AudioProcessorParameter&> (p).setValue (p.convertTo0to1 ((float) value));
}
} // namespace coretest
