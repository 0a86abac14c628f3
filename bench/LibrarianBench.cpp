#include "../tests/CoreTestSupport.h"
#include "../tests/TempFolder.h"
#include "FactoryBank.h"
#include "HoldingWindowComponent.h"
#include "LibrarianFiles.h"
#include "LibrarianSlots.h"
#include "PatchPatternSequence.h"

#include <benchmark/benchmark.h>

namespace
{
// The largest librarian file, a bank of 8 sequences (425984 bytes): slots to file, through
// the temporary file that replaces the old one. Target: under 5 ms plus the disk.
void saveSequenceBank (benchmark::State& state)
{
    TempFolder t;
    LibrarianSlots slots;
    const auto file = t.dir.getChildFile ("bench.bseq");
    const auto kind = RecordKind::sequence;

    for (auto _ : state)
        benchmark::DoNotOptimize (LibrarianFiles::save (file, slots.bank (kind), LibrarianSlots::bankSize (kind)));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) LibrarianSlots::bankSize (kind));
}
BENCHMARK (saveSequenceBank)->Unit (benchmark::kMillisecond);

// File to slots: the exact-size check, the exact read and the copy into the 8 slots.
// Target: under 5 ms plus the disk.
void loadSequenceBank (benchmark::State& state)
{
    TempFolder t;
    LibrarianSlots slots;
    const auto kind = RecordKind::sequence;
    const auto file = t.dir.getChildFile ("bench.bseq");
    LibrarianFiles::save (file, slots.bank (kind), LibrarianSlots::bankSize (kind));
    const auto& format = LibrarianFiles::formatFor (LibrarianMode::sequences, true);
    juce::MemoryBlock data;

    for (auto _ : state)
    {
        if (LibrarianFiles::load (file, format, data) != LibrarianFiles::LoadResult::loaded)
            state.SkipWithError ("load failed");
        slots.storeBank (kind, static_cast<const uint8_t*> (data.getData()));
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) LibrarianSlots::bankSize (kind));
}
BENCHMARK (loadSequenceBank)->Unit (benchmark::kMillisecond);

// A mode switch on the librarian page, alternately into patch mode (both lists with 50
// rows, every patch slot and preset row validated and relabelled) and back into pattern
// mode. Target: under 5 ms per switch.
void switchLibrarianMode (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    coretest::TestProcessor processor;
    auto window = std::make_unique<HoldingWindowComponent> (*processor);
    auto* page = window->getLibrarianPage();
    page->loadFactoryBank (1);
    bool patches = false;

    for (auto _ : state)
    {
        patches = ! patches;
        auto& button = patches ? page->patchesButton : page->patternButton;
        button.setToggleState (true, juce::sendNotificationSync);
    }
    window.reset();
}
BENCHMARK (switchLibrarianMode)->Unit (benchmark::kMicrosecond);
} // namespace
