#include "ReplyTable.h"
#include "SimCodec.h"
#include "SysExProtocol.h"
#include "SysExReceiver.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// The synthesizer's bulk reply: 3 MiB and its checksum, packed with 12-byte headers.
const std::vector<uint8_t>& bulkReply()
{
    static const std::vector<uint8_t> reply = []
    {
        std::vector<uint8_t> image (3145728);
        uint32_t seed = 7;
        for (auto& b : image)
            b = (uint8_t) ((seed = seed * 1664525u + 1013904223u) >> 24);

        const auto payload = SimCodec::withTransferCrc (image.data(), image.size());
        std::vector<uint8_t> all;
        for (auto& p : SimCodec::buildReply (sysExManufacturerId, 6, 1, 12, 0, 0, 0, payload, SimCodec::MsbFill::followingBytes))
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }();
    return reply;
}
} // namespace

// Target: under 30 ms to decode a bulk reply in place and check its length and checksum.
static void BM_DecodeAndCheckBulkReply (benchmark::State& state)
{
    const auto& reply = bulkReply();
    std::vector<uint8_t> work (reply.size());
    const auto* row = ReplyTable::find (12);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy (work.data(), reply.data(), reply.size());
        state.ResumeTiming();

        const size_t decoded = ReplyTable::decode (work.data(), work.size());
        const auto result = ReplyTable::check (*row, work.data(), decoded);
        if (result != ReplyTable::Check::ok)
            state.SkipWithError ("bulk reply did not check");
        benchmark::DoNotOptimize (result);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) reply.size());
}
BENCHMARK (BM_DecodeAndCheckBulkReply)->Unit (benchmark::kMillisecond);

// Collecting the same reply byte by byte, as the worker does while it arrives.
static void BM_ReceiveBulkReply (benchmark::State& state)
{
    const auto& reply = bulkReply();
    SysExReceiver receiver (sysExManufacturerId);

    for (auto _ : state)
    {
        for (auto b : reply)
            benchmark::DoNotOptimize (receiver.receiveByte (b));
        receiver.getCompleteBuffer().clear();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) reply.size());
}
BENCHMARK (BM_ReceiveBulkReply)->Unit (benchmark::kMillisecond);

//==============================================================================
// Target: an idle link (no device, no editor, no traffic) costs under 0.1 % of a core: the
// worker, which sleeps 500 ms between passes, and the 40 ms timer on the message thread.
// The message loop blocks between messages, as a host's does. JUCE's own timer thread, which
// serves every timer in the process, is counted only in the process figure. BM_EmptyTimerCpu
// is the floor under the link's figure: what JUCE's dispatch of any 40 ms timer costs the
// message thread on the same machine.
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "MessageLoop.h"
#include "VirtualMidiBackend.h"

#include <ctime>
#include <pthread.h>

namespace
{
double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

clockid_t threadClock (juce::Thread& thread)
{
    clockid_t id {};
    pthread_getcpuclockid ((pthread_t) thread.getThreadId(), &id);
    return id;
}
} // namespace

static void BM_IdleLinkCpu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    double linkCpu = 0, processCpu = 0, wall = 0;
    {
        VirtualMidiBackend ports;
        KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, nullptr, true });
        const clockid_t worker = threadClock (*processor.midiProcessor);

        for (auto _ : state)
        {
            // Start-up (the first device scan, JUCE's timer thread) is not what is measured.
            state.PauseTiming();
            runMessageLoopFor (500);
            state.ResumeTiming();

            const double link0 = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) + cpuSeconds (worker);
            const double process0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
            const double wall0 = juce::Time::getMillisecondCounterHiRes();
            runMessageLoopFor ((int) state.range (0));
            linkCpu += cpuSeconds (CLOCK_THREAD_CPUTIME_ID) + cpuSeconds (worker) - link0;
            processCpu += cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - process0;
            wall += (juce::Time::getMillisecondCounterHiRes() - wall0) * 1e-3;
        }
    }
    state.counters["link_cpu_percent_of_a_core"] = 100.0 * linkCpu / wall;
    state.counters["process_cpu_percent_of_a_core"] = 100.0 * processCpu / wall;
}
BENCHMARK (BM_IdleLinkCpu)->Arg (5000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_EmptyTimerCpu (benchmark::State& state)
{
    struct EmptyTimer final : juce::Timer
    {
        void timerCallback() override {}
    };

    juce::ScopedJuceInitialiser_GUI runtime;
    EmptyTimer timer;
    timer.startTimer (40);
    double cpu = 0, wall = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        runMessageLoopFor (500);
        state.ResumeTiming();

        const double cpu0 = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const double wall0 = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor ((int) state.range (0));
        cpu += cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - cpu0;
        wall += (juce::Time::getMillisecondCounterHiRes() - wall0) * 1e-3;
    }
    timer.stopTimer();
    state.counters["message_thread_cpu_percent_of_a_core"] = 100.0 * cpu / wall;
}
BENCHMARK (BM_EmptyTimerCpu)->Arg (5000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// One idle tick of the timer (no editor, no device), called directly.
static void BM_IdleTimerTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    ManualClock clock { 1000 };
    VirtualMidiBackend ports;
    KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, &clock, false });
    auto& link = *processor.midiProcessor;
    for (auto _ : state)
    {
        clock.advance (40);
        link.timerCallback();
    }
}
BENCHMARK (BM_IdleTimerTick);
