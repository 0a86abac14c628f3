#include "../tests/LinkHarness.h"
#include "ControlBinding.h"
#include "HoldingWindowComponent.h"
#include "MainComponent.h"
#include "PanelControl.h"

#include <benchmark/benchmark.h>

namespace
{
// The editor window on a test-mode link with the simulated synth connected, at a GUI size.
struct OpenEditor
{
    explicit OpenEditor (int guiSize)
    {
        static juce::ScopedJuceInitialiser_GUI runtime;
        h.link.detachEditor();
        h.processor->pluginSettings.setInt (SettingId::pluginGUIsize, guiSize);
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        h.connect();
        h.settle();
        h.tick();
        page = window->getEditPage();
    }

    ~OpenEditor() { window.reset(); }

    LinkHarness h;
    std::unique_ptr<HoldingWindowComponent> window;
    MainComponent* page = nullptr;
};
} // namespace

// Target: under 2 ms to load all 56 controls from the edit buffer (a preset change).
static void BM_LoadPanelFromEditBuffer (benchmark::State& state)
{
    OpenEditor editor (3);
    auto& settings = editor.h.processor->pluginSettings;
    int preset = 0;
    for (auto _ : state)
    {
        // Each load meets another factory patch, so every widget really moves.
        state.PauseTiming();
        preset = (preset + 1) % 10;
        settings.selectPreset (preset);
        settings.updateModifiedFlag();
        state.ResumeTiming();
        editor.page->loadControlsFromPatch();
    }
}
BENCHMARK (BM_LoadPanelFromEditBuffer)->Unit (benchmark::kMicrosecond);

// Target: under 12 ms to paint the whole Edit page at GUI size 7 (1920 x 1080).
static void BM_PaintEditPageSize7 (benchmark::State& state)
{
    OpenEditor editor (7);
    auto* page = editor.page;
    juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        page->paintEntireComponent (g, false);
    }
    state.counters["width"] = page->getWidth();
    state.counters["height"] = page->getHeight();
}
BENCHMARK (BM_PaintEditPageSize7)->Unit (benchmark::kMillisecond);

// Target: under 1 ms to draw one live screenshot frame and paint its view.
static void BM_DrawScreenshotFrame (benchmark::State& state)
{
    OpenEditor editor (7);
    auto& view = editor.page->getScreenshotView();
    juce::Image image (juce::Image::ARGB, juce::jmax (1, view.getWidth()), juce::jmax (1, view.getHeight()), true);
    std::vector<uint8_t> screen (4096);
    uint8_t n = 0;
    for (auto _ : state)
    {
        for (auto& b : screen)
            b = n++;
        editor.page->renderScreenshot (screen.data(), screen.size());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_DrawScreenshotFrame)->Unit (benchmark::kMicrosecond);

// Target: under 1 ms (plus the send-rate pacing, none for a parameter message) from a knob's
// value change on the message thread to its NRPN handed to the synthesizer's output.
static void BM_KnobChangeToNrpnOutput (benchmark::State& state)
{
    OpenEditor editor (3);
    editor.h.simAnswers = false;
    auto* knob = editor.page->getControl (2).getKnob();
    int value = 0;
    for (auto _ : state)
    {
        const size_t before = editor.h.sent.size();
        value = (value + 37) % 4000;
        knob->setValue (value, juce::sendNotificationSync);
        editor.h.link.servicePass();
        if (editor.h.sent.size() == before)
            state.SkipWithError ("no NRPN went out");
        state.PauseTiming();
        editor.h.sent.clear();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_KnobChangeToNrpnOutput)->Unit (benchmark::kMicrosecond);
