#include "ControlBinding.h"
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "PanelControl.h"
#include "PatchFieldMap.h"
#include "PluginSettings.h"
#include "SysExProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

// A patch whose object blocks hold values far outside what the panel shows (a pitch field of
// 1.7 billion, EG and LFO choices of 154 and 18, amounts past +-4095), as a host state saved
// by an earlier session brought them. Restored, the panel shows them limited to its ranges.
class WheelTickOnScreen : public ::testing::Test
{
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        juce::MemoryBlock patch;
        ASSERT_TRUE (juce::File (KELVO_TEST_FIXTURES "/patch-with-fields-out-of-range.bin").loadFileAsData (patch));
        ASSERT_EQ (patch.getSize(), (size_t) PluginSettings::patchSize);
        PluginSettings store;
        store.storePatch (0, (const uint8_t*) patch.getData());
        juce::AudioProcessor::copyXmlToBinary (*store.createXml(), savedState);

        h.link.detachEditor();
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        page = window->getEditPage();
        ASSERT_NE (page, nullptr);
        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        h.connect();
        run (1000);
    }

    void TearDown() override { window.reset(); }

    void run (uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 40)
        {
            h.runFor (40);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

    // The saved state restored as the Standalone restores it at start, the MASTER control lit.
    void restoreSavedState()
    {
        h.processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
        run (3000);
        page->getControl (1).getSelectButton().triggerClick();
        run (1000);
    }

    // The pointer comes to rest over the component, then one notch of the wheel, as the
    // display delivers them to the window.
    void hoverAndWheel (juce::Component& c, bool up)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto centre = c.getScreenBounds().getCentre();
        const auto inPeer = peer->globalToLocal (centre.toFloat());
        juce::Desktop::setMousePosition (centre);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = (up ? 50.0f : -50.0f) / 256.0f;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::Time::currentTimeMillis(), wheel);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Every value the panel shows, control by control and slot by slot.
    std::vector<int> panelValues()
    {
        std::vector<int> values;
        for (int number = 1; number <= page->getNumControls(); ++number)
            for (int slot = 0; slot < 5; ++slot)
            {
                auto& b = page->getControl (number).getBinding (slot);
                if (b.getSlider() != nullptr || b.getComboBox() != nullptr || b.getButton() != nullptr)
                    values.push_back (b.getValue());
            }
        return values;
    }

    LinkHarness h;
    juce::MemoryBlock savedState;
    std::unique_ptr<HoldingWindowComponent> window;
    MainComponent* page = nullptr;
};

// One notch of the wheel over an object's knob sends that knob's value and nothing else: the
// synth and the edit buffer change in that one field. The object becomes the one edited, so
// the per-object controls (modulation, LFO, envelope) show its own values, which in this
// patch differ from MASTER's; a "Request" then leaves the panel as it is.
TEST_F (WheelTickOnScreen, OneNotchOnAKnobChangesThatParameterAlone)
{
    const struct { const char* what; int control; bool up; } cases[] = {
        { "OSC1 Pitch, up", 3, true },
        { "OSC1 Pitch, down", 3, false },
        { "OSC2 Pitch, up", 10, true },
        { "LPF1 Frequency, down", 24, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreSavedState();
        auto& control = page->getControl (c.control);
        const int object = control.getBinding (0).getObjectNumber();
        const Bytes synthBefore = h.sim.currentPatch();
        ASSERT_EQ (synthBefore, h.editBuffer()) << "the synth did not get the restored patch";
        ASSERT_EQ (page->getActiveObject(), 1);
        const int valueBefore = control.getBinding (0).getValue();
        const auto shownBefore = panelValues();
        h.sim.clearLog();

        hoverAndWheel (*control.getKnob(), c.up);
        run (3000); // status polls included: a patch resent after a checksum mismatch would show

        ASSERT_NE (control.getBinding (0).getValue(), valueBefore) << "the notch did not move the knob";
        uint8_t record[4];
        control.getBinding (0).getNrpnRecord (record);
        ASSERT_EQ (h.sim.receivedNrpns().size(), 1u) << "the synth got " << h.sim.receivedNrpns().size() << " parameter changes";
        const auto& n = h.sim.receivedNrpns().front();
        EXPECT_EQ (std::vector<int> ({ n.object, n.parameter, n.msb, n.lsb }),
                   std::vector<int> ({ object, 1, record[2], record[3] }));
        EXPECT_TRUE (h.sim.receivedTransfers().empty()) << "the synth got a whole patch";

        PatchField field;
        ASSERT_TRUE (findPatchField (object, 1, field));
        const Bytes synthAfter = h.sim.currentPatch();
        for (size_t i = 8; i < synthAfter.size(); ++i)
            if ((int) i < field.offset || (int) i >= field.offset + field.width)
                ASSERT_EQ (synthAfter[i], synthBefore[i]) << "the synth's patch changed at byte " << i;
        EXPECT_NE (synthAfter, synthBefore);
        EXPECT_EQ (h.editBuffer(), synthAfter);
        EXPECT_EQ (page->getActiveObject(), object);
        // What the user saw: more than the knob moved, the per-object controls showing the
        // newly selected object's own values.
        const auto shown = panelValues();
        ASSERT_EQ (shown.size(), shownBefore.size());
        EXPECT_GT (std::inner_product (shown.begin(), shown.end(), shownBefore.begin(), 0, std::plus<>(), std::not_equal_to<>()), 1)
            << "this patch no longer shows the per-object controls following the object";

        const int answers = h.receivedTransfersOf ((uint8_t) SysExCommand::patch);
        page->getRequestButton().triggerClick();
        run (3000);
        ASSERT_EQ (h.receivedTransfersOf ((uint8_t) SysExCommand::patch), answers + 1) << "no answer to \"Request\"";
        EXPECT_EQ (h.editBuffer(), synthAfter);
        EXPECT_EQ (panelValues(), shown) << "the synth's answer moved the panel";
    }
}
