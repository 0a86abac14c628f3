#include "../tests/CoreTestSupport.h"
#include "MIDIProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A processor with the link idle (no thread, no timer), as the host would see it between
// worker passes.
struct BenchProcessor
{
    juce::ScopedJuceInitialiser_GUI juce;
    coretest::TestProcessor processor;
};

// processBlock at 256 frames with 0, 1 or 64 host events (every eighth a 10-byte SysEx).
// The block has to be refilled each time (processBlock clears it) and the FIFO drained
// (as the worker would): both happen with the timer paused.
void processBlockWithEvents (benchmark::State& state)
{
    BenchProcessor b;
    const int events = (int) state.range (0);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::vector<uint8_t> scratch (1023);
    const uint8_t sysEx[] = { 0xF0, 0x00, 0x21, 0x22, 0x06, 0x01, 0x11, 0x00, 0x00, 0xF7 };

    for (auto _ : state)
    {
        state.PauseTiming();
        midi.clear();
        for (int i = 0; i < events; ++i)
        {
            if (i % 8 == 7)
                midi.addEvent (sysEx, (int) sizeof (sysEx), i);
            else
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 48, (juce::uint8) 100), i);
        }
        if (b.processor->midiFromHostFifo.hasData())
            b.processor->midiFromHostFifo.readRecords (scratch.data(), 1);
        state.ResumeTiming();

        b.processor->processBlock (audio, midi);
    }
}
BENCHMARK (processBlockWithEvents)->Arg (1)->Arg (64);

// The empty block, the common case, timed without pauses (well under 1 us expected).
void processBlockEmpty (benchmark::State& state)
{
    BenchProcessor b;
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        b.processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}
BENCHMARK (processBlockEmpty);

// The full state: settings and 50 presets (target under 5 ms each way).
void getStateInformation (benchmark::State& state)
{
    BenchProcessor b;
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        b.processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (getStateInformation)->Unit (benchmark::kMillisecond);

void setStateInformation (benchmark::State& state)
{
    BenchProcessor b;
    juce::MemoryBlock block;
    b.processor->getStateInformation (block);

    for (auto _ : state)
        b.processor->setStateInformation (block.getData(), (int) block.getSize());
}
BENCHMARK (setStateInformation)->Unit (benchmark::kMillisecond);
} // namespace
