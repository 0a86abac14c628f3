#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "MessageLoop.h"
#include "PluginSettings.h"
#include "SimMidiPorts.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"
#include "XErrors.h"

#include <benchmark/benchmark.h>

#include <time.h>

namespace
{

double cpuSeconds (clockid_t id)
{
    timespec t {};
    clock_gettime (id, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

struct IdleFigures
{
    double processCpu = 0, messageCpu = 0, wall = 0;
};

// One run of the benchmark's loop: the message loop left to settle (connect, first paints,
// splash screen) untimed, then run for the benchmark's argument in milliseconds, its CPU time
// and wall time added to `figures`.
void idleOnce (benchmark::State& state, IdleFigures& figures)
{
    state.PauseTiming();
    runMessageLoopFor (5000);
    state.ResumeTiming();

    const double cpu0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const double message0 = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    runMessageLoopFor ((int) state.range (0));
    figures.processCpu += cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    figures.messageCpu += cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - message0;
    figures.wall += (juce::Time::getMillisecondCounterHiRes() - wall0) * 1e-3;
}
}

// Target: under 150 ms from the host's "open editor" to the first full picture at the
// largest GUI size (a user double-clicks the plug-in and waits).
static void BM_OpenEditorAndPaintAtLargestSize (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    VirtualMidiBackend ports;
    KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, nullptr, false });
    processor.pluginSettings.setInt (SettingId::pluginGUIsize, 7);

    for (auto _ : state)
    {
        HoldingWindowComponent editor (processor);
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_OpenEditorAndPaintAtLargestSize)->Unit (benchmark::kMillisecond);

// Target: under 1 % of a core for the 40 ms timer's work and the repaints it causes, with the
// editor open on the desktop and the simulated synth connected but otherwise idle (its
// once-a-second status exchange still updates the traffic lines and lights). Needs a display.
static void BM_EditorOpenIdleCpu (benchmark::State& state)
{
    ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI runtime;
    IdleFigures figures;
    {
        VirtualMidiBackend ports;
        SimMidiPorts sim (ports, sysExManufacturerId);
        KelvoEditPluginAudioProcessor processor (LinkOptions { &ports, nullptr, true });
        processor.pluginSettings.setInt (SettingId::pluginGUIsize, 2);
        HoldingWindowComponent editor (processor);
        editor.getTabs()->setCurrentTabIndex (1); // no live screenshots: the link is idle
        editor.addToDesktop (0);
        editor.setVisible (true);

        for (auto _ : state)
            idleOnce (state, figures);
        editor.removeFromDesktop();
    }
    // The target is the message thread's figure (timer and repaints); the process figure adds
    // the worker, the simulator's reply thread and the toolkit's timer thread.
    state.counters["message_thread_cpu_percent_of_a_core"] = 100.0 * figures.messageCpu / figures.wall;
    state.counters["process_cpu_percent_of_a_core"] = 100.0 * figures.processCpu / figures.wall;
}
BENCHMARK (BM_EditorOpenIdleCpu)->Arg (5000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// The floor under the figure above: an empty window of the same size on the display, no link.
// What the toolkit's window and event loop cost by themselves on this display.
static void BM_EmptyWindowIdleCpu (benchmark::State& state)
{
    ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI runtime;
    IdleFigures figures;
    {
        juce::Component window;
        window.setSize (800, 600);
        window.addToDesktop (0);
        window.setVisible (true);

        for (auto _ : state)
            idleOnce (state, figures);
        window.removeFromDesktop();
    }
    state.counters["message_thread_cpu_percent_of_a_core"] = 100.0 * figures.messageCpu / figures.wall;
}
BENCHMARK (BM_EmptyWindowIdleCpu)->Arg (5000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
