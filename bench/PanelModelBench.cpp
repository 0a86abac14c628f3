/*
 * Times two panel jobs against a page stub whose overrides do nothing, with a plain component of
 * 1920 by 1034 as its panel. buildPanel makes one PanelControl per entry of
 * PanelGrid::controlOrder, at that control's grid bounds, and gives level, modulation-amount and
 * amount-with-source controls the second look and all others the first. The first benchmark times
 * building and laying out a fresh panel each iteration, with teardown untimed. The second builds
 * one panel up front, pairs each binding that has a widget with the patch field it reads, then
 * times writing every paired value.
 */
#include "CustomLook.h"
#include "PanelControl.h"
#include "PanelGrid.h"
#include "PanelPage.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Targets: building all 56 controls with their artwork and laying them out at GUI size 7
// under 60 ms; setting every binding of the panel from a 4096-byte patch under 0.5 ms.

namespace
{
// Every override is empty and postPresetChange returns true, so the controls' calls back into
// their page do no work here.
struct SilentPage : PanelPage
{
    juce::Component component;
    juce::Component& getPanelComponent() override { return component; }
    void sendActiveParameter (ControlBinding&) override {}
    void makeActive (ControlBinding&) override {}
    void selectControl (ControlBinding&) override {}
    void updateValueDisplay() override {}
    void controlValueFromPatch (ControlBinding&, bool) override {}
    bool postPresetChange (int) override { return true; }
};

using Panel = std::vector<std::unique_ptr<PanelControl>>;

Panel buildPanel (SilentPage& page, CustomLook& look, CustomLook& panelLook)
{
    Panel panel;
    for (int n : PanelGrid::controlOrder())
    {
        panel.push_back (std::make_unique<PanelControl> (page, n, PanelGrid::controlBounds (n)));
        const auto kind = panel.back()->getLayoutKind();
        panel.back()->setLook (kind == levelKnob || kind == modulationAmount || kind == amountWithSource ? &panelLook
                                                                                                         : &look);
    }
    return panel;
}

// Pops from the back, so controls are freed in reverse order of creation.
void destroy (Panel& panel)
{
    while (! panel.empty())
        panel.pop_back();
}

void BM_BuildAndLayOutPanelAtGuiSize7 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    CustomLook look (0), panelLook (1);
    SilentPage page;
    page.component.setSize (1920, 1080 - 46);
    // Lays out inside a 10-pixel margin on every side: 1900 by 1014 at (10, 10).
    const auto area = page.component.getLocalBounds().reduced (10);

    for (auto _ : state)
    {
        auto panel = buildPanel (page, look, panelLook);
        for (auto& c : panel)
            c->layout (area);
        benchmark::DoNotOptimize (panel.data());

        // Freeing the panel is paused, so only building and layout count.
        state.PauseTiming();
        destroy (panel);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BuildAndLayOutPanelAtGuiSize7)->Unit (benchmark::kMillisecond);

void BM_SetAllBindingsFromPatch (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    CustomLook look (0), panelLook (1);
    SilentPage page;
    page.component.setSize (1920, 1080 - 46);
    auto panel = buildPanel (page, look, panelLook);

    std::vector<uint8_t> patch (patchRecordSize);
    // Filler bytes are the index times 37 plus 11, cut to 8 bits: byte 0 is 11, byte 7 is 270 -
    // 256 = 14; the header is then stamped over the start.
    for (size_t i = 0; i < patch.size(); ++i)
        patch[i] = (uint8_t) (i * 37 + 11);
    stampPatchHeader (patch.data());

    // Where each binding reads from: its own object, or object 5 standing for the page's.
    struct Source { ControlBinding* binding; PatchField field; };
    std::vector<Source> sources;
    for (auto& c : panel)
        for (int slot = 0; slot < 5; ++slot)
        {
            auto& b = c->getBinding (slot);
            // Slots with no slider, combo box or button have nothing to set.
            if (b.getSlider() == nullptr && b.getComboBox() == nullptr && b.getButton() == nullptr)
                continue;
            PatchField f;
            const int object = b.hasFixedObject() ? b.getObjectNumber() : 5;
            if (findPatchField (object, b.getParameterNumber(), f))
                sources.push_back ({ &b, f });
        }

    int flip = 0;
    for (auto _ : state)
    {
        // Alternates 0 and 1, so each pass writes a value different from the last one: a field
        // reading 40 is set to 41, then 40.
        flip ^= 1;
        for (auto& s : sources)
            s.binding->setValue (readPatchField (patch.data(), s.field) + flip);
    }
    state.counters["bindings"] = (double) sources.size();
    destroy (panel);
}
BENCHMARK (BM_SetAllBindingsFromPatch)->Unit (benchmark::kMicrosecond);
} // namespace
