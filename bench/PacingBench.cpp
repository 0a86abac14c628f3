#include "MIDITransceiver.h"
#include "SysExCodec.h"
#include "VirtualMidiBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

// Paced sending with the real clock and the outputs' own sending threads, on a virtual
// output: how closely the pace follows the rate, what the sending thread costs while a bulk
// upload goes out, and how long opening and closing a device holds the message thread.
namespace
{
using steady = std::chrono::steady_clock;
constexpr const char* portName = "Kelvo-6 MIDI 1";

// Started once and left running: shutting JUCE down among the static destructors at exit
// would free its singletons twice.
void ensureJuce()
{
    static const bool started = [] { juce::initialiseJuce_GUI(); return true; }();
    juce::ignoreUnused (started);
}

class BenchLink final : public MIDITransceiver
{
public:
    explicit BenchLink (VirtualMidiBackend& ports) : MIDITransceiver (LinkOptions { &ports, nullptr, true }) {}
    LinkEditorView* getEditor() override { return nullptr; }
    KelvoPluginParameter* findHostParameter (int, int) override { return nullptr; }
    void applyParameterToPatch (const uint8_t*) override {}
    void run() override {}
};

// What reaches the device, with the time each message arrived.
struct Arrivals
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<steady::time_point, size_t>> messages;
    size_t bytes = 0;

    void add (const juce::MidiMessage& m)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            messages.push_back ({ steady::now(), (size_t) m.getRawDataSize() });
            bytes += (size_t) m.getRawDataSize();
        }
        changed.notify_all();
    }

    void waitForCount (size_t n)
    {
        std::unique_lock<std::mutex> l (lock);
        changed.wait_for (l, std::chrono::seconds (30), [&] { return messages.size() >= n; });
    }

    void clear()
    {
        const std::lock_guard<std::mutex> l (lock);
        messages.clear();
        bytes = 0;
    }
};

std::vector<uint8_t> randomBytes (size_t n)
{
    std::vector<uint8_t> v (n);
    std::mt19937 rng (3);
    for (auto& b : v)
        b = (uint8_t) rng();
    return v;
}

const uint32_t allRates[] = { 110000, 60500, 33275, 18301, 10065, 5536, 3044 };

// Rate measured over a patch transfer: the byte offset of the last packet over the time
// from the first packet's arrival to the last one's.
void BM_PatchPacingRate (benchmark::State& state)
{
    ensureJuce();
    const uint32_t rate = allRates[state.range (0)];
    VirtualMidiBackend ports;
    ports.addOutput (portName);
    Arrivals arrivals;
    ports.setOutputSink (portName, [&] (const juce::MidiMessage& m) { arrivals.add (m); });

    BenchLink link (ports);
    link.updateDeviceList (false);
    link.openDevice (false, 0);
    link.sendRate = rate;
    const auto patch = randomBytes (4096);

    // The output's sending thread starts with the first paced packet of the device's life;
    // the figures are for the transfers after that one.
    MIDITransceiver::resetBusyWindow();
    link.sendPatchToCurrent (0, patch.data());
    arrivals.waitForCount (65);

    double worstError = 0, lastRate = 0;
    for (auto _ : state)
    {
        MIDITransceiver::resetBusyWindow();
        arrivals.clear();
        link.sendPatchToCurrent (0, patch.data());
        arrivals.waitForCount (65);

        const auto& m = arrivals.messages;
        const double seconds = std::chrono::duration<double> (m.back().first - m.front().first).count();
        const double lastOffset = (double) (arrivals.bytes - m.back().second);
        lastRate = lastOffset / seconds;
        worstError = std::max (worstError, std::abs (lastRate / rate - 1.0));
    }
    state.counters["configured_Bps"] = rate;
    state.counters["measured_Bps"] = lastRate;
    state.counters["worst_error_pct"] = worstError * 100.0;
}
BENCHMARK (BM_PatchPacingRate)->DenseRange (0, 6)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();

// Process CPU time over wall time while the sending thread paces a bulk upload; the caller
// sleeps, so nearly all of it is the sending thread's.
void BM_BulkPacingCpu (benchmark::State& state)
{
    ensureJuce();
    const uint32_t rate = (uint32_t) state.range (0);
    VirtualMidiBackend ports;
    ports.addOutput (portName);
    std::atomic<size_t> received { 0 };
    ports.setOutputSink (portName, [&] (const juce::MidiMessage& m) { received += (size_t) m.getRawDataSize(); });

    BenchLink link (ports);
    link.updateDeviceList (false);
    link.openDevice (false, 0);
    link.sendRate = rate;

    const auto image = randomBytes (bulkImageSize);
    std::vector<uint8_t> work (786432);
    uint32_t offset = 0;
    MIDITransceiver::resetBusyWindow();
    for (size_t i = 0; i < bulkChunkCount; ++i)
    {
        const auto sector = (uint32_t) (i * 96);
        const auto n = packSysExData (work.data(), image.data() + i * bulkChunkSize, bulkChunkSize, 13,
                                      (uint8_t) (sector >> 7), (uint8_t) (sector & 0x7F), 96, 6, 1);
        offset = link.sendSysExStream (work.data(), n, offset) + 10000;
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    double cpuShare = 0;
    for (auto _ : state)
    {
        timespec c0, c1;
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &c0);
        const auto w0 = steady::now();
        std::this_thread::sleep_for (std::chrono::seconds (3));
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &c1);
        const double cpu = (double) (c1.tv_sec - c0.tv_sec) + (double) (c1.tv_nsec - c0.tv_nsec) * 1e-9;
        cpuShare = cpu / std::chrono::duration<double> (steady::now() - w0).count();
    }
    state.counters["sender_cpu_pct"] = cpuShare * 100.0;
    state.counters["bytes_sent"] = (double) received.load();
    link.closeDevice (false, 0);
    MIDITransceiver::resetBusyWindow();
}
BENCHMARK (BM_BulkPacingCpu)->Arg (110000)->Arg (33275)->Arg (3044)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// Longest time the message thread spends in one open or close while a transfer is being
// paced through the device: closing stops its sending thread and drops its queue.
void BM_OpenCloseWhilePacing (benchmark::State& state)
{
    ensureJuce();
    VirtualMidiBackend ports;
    ports.addOutput (portName);
    ports.setOutputSink (portName, [] (const juce::MidiMessage&) {});
    BenchLink link (ports);
    link.sendRate = 110000;
    link.updateDeviceList (false);

    const auto image = randomBytes (bulkChunkSize);
    std::vector<uint8_t> work (786432);
    const auto n = packSysExData (work.data(), image.data(), image.size(), 13, 0, 0, 96, 6, 1);

    double worstOpen = 0, worstClose = 0;
    for (auto _ : state)
    {
        auto t0 = steady::now();
        link.openDevice (false, 0);
        worstOpen = std::max (worstOpen, std::chrono::duration<double, std::milli> (steady::now() - t0).count());

        MIDITransceiver::resetBusyWindow();
        link.sendSysExStream (work.data(), n, 0); // about 6000 packets queued
        std::this_thread::sleep_for (std::chrono::milliseconds (30));

        t0 = steady::now();
        link.closeDevice (false, 0);
        worstClose = std::max (worstClose, std::chrono::duration<double, std::milli> (steady::now() - t0).count());
    }
    state.counters["worst_open_ms"] = worstOpen;
    state.counters["worst_close_ms"] = worstClose;
    MIDITransceiver::resetBusyWindow();
}
BENCHMARK (BM_OpenCloseWhilePacing)->Iterations (20)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
