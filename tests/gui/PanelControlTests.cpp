/*
 * Drives each PanelControl of a PanelBench through its widgets and checks, through the
 * RecordingPanelPage's recorded calls, what it sends, selects, reloads or posts, and which select
 * buttons end up lit. Button clicks pass through JUCE's message loop. Knob and combo changes use
 * synchronous notifications. Grabs and double-clicks call the slider's mouse handlers with an
 * event built here. A last test checks that PanelGraphic falls back to a text drawable and still
 * paints its box when its data cannot be parsed.
 */
#include "PanelControl.h"
#include "PanelGraphic.h"
#include "RecordingPanelPage.h"

#include <gtest/gtest.h>

namespace
{
using Call = RecordingPanelPage::Call;

// A real click: JUCE posts it and delivers it from the message loop.
void click (juce::Button& button)
{
    button.triggerClick();
    // triggerClick only posts the click, so without running the loop briefly the assertions would
    // run before the button reacted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// Builds a left-button event at the centre of c, in c's own coordinates, with c as both event and
// originating component and one time for the event and its press; clicks sets the click count, so
// 2 gives a double-click.
juce::MouseEvent mouseEventOn (juce::Component& c, int clicks = 1)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, centre, now, clicks, false);
}

struct PanelControlTest : ::testing::Test
{
    // page binds to a member of panel, so it must be declared after panel to refer to a
    // constructed object.
    PanelBench panel;
    RecordingPanelPage& page = panel.page;

    // Drops anything recorded while the bench was built, so every count below covers only the
    // test's own actions.
    void SetUp() override { page.calls.clear(); }
};

TEST_F (PanelControlTest, LayoutMatchesTheGridExample)
{
    RecordingPanelPage single;
    PanelControl c (single, 22, { -415, 6325, 830, 1730 });
    c.layout ({ 10, 10, 10000, 10000 });

    auto expectPlaced = [] (juce::Component& w, int width, int height, int cx, int cy)
    {
        EXPECT_EQ (w.getWidth(), width);
        EXPECT_EQ (w.getHeight(), height);
        // Centres use integer halving, so a width of 929 puts the centre 464 pixels right of the
        // widget's x.
        EXPECT_EQ (w.getX() + w.getWidth() / 2, cx);
        EXPECT_EQ (w.getY() + w.getHeight() / 2, cy);
    };
    expectPlaced (*c.getKnob(), 929, 929, 415, 7536);
    expectPlaced (c.getSelectButton(), 464, 464, 415, 8141);
    expectPlaced (*c.getOptionCombo(), 553, 311, 415, 6865);
    // 36 is Justification::centred: horizontally centred (4) plus vertically centred (32).
    EXPECT_EQ (c.getOptionCombo()->getJustificationType().getFlags(), 36);
}

TEST_F (PanelControlTest, BuildsEachKindsWidgets)
{
    // Per control, which optional widgets exist and its select button's radio group: 1 for the
    // listed controls up to 23, 3 for preset button 36 and 2 for the others.
    struct Case { int control; bool knob, second, option, secondCombo, extra; int group; };
    const Case cases[] = {
        { 1, true, false, false, false, false, 1 },
        { 3, true, false, true, true, false, 1 },
        { 17, true, false, false, true, false, 1 },
        { 23, true, false, true, false, false, 1 },
        { 36, false, false, false, false, false, 3 },
        { 41, true, true, true, false, false, 2 },
        { 45, false, false, true, false, true, 2 },
        { 46, true, false, true, true, false, 2 },
        { 53, true, false, false, false, true, 2 },
        { 56, true, false, true, false, false, 2 },
    };
    for (const auto& c : cases)
    {
        auto& control = panel[c.control];
        EXPECT_EQ (control.getKnob() != nullptr, c.knob) << c.control;
        EXPECT_EQ (control.getSecondKnob() != nullptr, c.second) << c.control;
        EXPECT_EQ (control.getOptionCombo() != nullptr, c.option) << c.control;
        EXPECT_EQ (control.getSecondCombo() != nullptr, c.secondCombo) << c.control;
        EXPECT_EQ (control.getExtraButton() != nullptr, c.extra) << c.control;
        EXPECT_EQ (control.getSelectButton().getRadioGroupId(), c.group) << c.control;
    }

    // The knob shows its start value at once, while the binding reads 0 until a patch is loaded.
    EXPECT_EQ (panel[3].getKnob()->getValue(), 6000.0);
    EXPECT_EQ (panel[3].getBinding (0).getValue(), 0);   // until the panel is loaded
    EXPECT_EQ (panel[41].getBinding (1).getName(), "M1 Alternate Dest. Amount");
    EXPECT_EQ (panel[41].getBinding (1).getParameterNumber(), 31);
    EXPECT_EQ (panel[45].getOptionCombo()->getNumItems(), 50);
    EXPECT_EQ (panel[56].getKnob()->getMinimum(), -4095.0);
    EXPECT_EQ (panel[51].getKnob()->getMinimum(), 0.0);
    // Control 1 and preset button 34 start lit.
    EXPECT_TRUE (panel[1].getSelectButton().getToggleState());
    EXPECT_TRUE (panel[34].getSelectButton().getToggleState());
}

TEST_F (PanelControlTest, SelectingAnObjectControlSendsNothing)
{
    // Selecting control 5 reports object 5 once, refreshes the display once and moves the light
    // from 1 to 5, but sends no parameter.
    click (panel[5].getSelectButton());

    const auto selects = page.callsOf (Call::select);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].control, 5);
    EXPECT_EQ (selects[0].object, 5);
    EXPECT_EQ (page.callsOf (Call::updateDisplay).size(), 1u);
    EXPECT_TRUE (page.callsOf (Call::send).empty());
    EXPECT_TRUE (panel[5].getSelectButton().getToggleState());
    EXPECT_FALSE (panel[1].getSelectButton().getToggleState());
}

TEST_F (PanelControlTest, TurningAKnobSendsItsValueAndSelectsTheControl)
{
    // With a synchronous notification the knob's listener runs before setValue returns, so the
    // send is already recorded.
    panel[2].getKnob()->setValue (1234.0, juce::sendNotificationSync);

    const auto sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].control, 2);
    EXPECT_EQ (sends[0].value, 1234);
    // The binding stores the value offset by 8192, split into 7-bit halves: (1234 + 8192) / 128 =
    // 9426 / 128 = 73 by integer division.
    EXPECT_EQ (panel[2].getBinding (0).getValueMsb(), (1234 + 8192) / 128);
    EXPECT_TRUE (panel[2].getSelectButton().getToggleState());
    EXPECT_EQ (page.callsOf (Call::select).size(), 1u);
}

TEST_F (PanelControlTest, GrabbingAKnobPressesItsSelectButton)
{
    // Off: grabbing the second knob sends the alternate amount.
    auto& second = *panel[41].getSecondKnob();
    // Calling the handlers directly needs no message loop. Control 41 is not lit yet, so the grab
    // lights it and sends the second knob's binding.
    second.mouseDown (mouseEventOn (second));
    second.mouseUp (mouseEventOn (second));
    auto sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].slot, 1);
    EXPECT_EQ (sends[0].parameter, 31);

    // On already: grabbing sends nothing until the knob moves.
    auto& first = *panel[41].getKnob();
    // 41 is lit now, so grabbing its first knob changes nothing and the send count stays at 1.
    first.mouseDown (mouseEventOn (first));
    first.mouseUp (mouseEventOn (first));
    EXPECT_EQ (page.callsOf (Call::send).size(), 1u);

    // Another control's first knob: binding 0, and 41 goes off.
    auto& other = *panel[42].getKnob();
    // Grabbing 42's first knob lights 42, sends its binding 0 and turns 41's button off.
    other.mouseDown (mouseEventOn (other));
    other.mouseUp (mouseEventOn (other));
    sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 2u);
    EXPECT_EQ (sends[1].control, 42);
    EXPECT_EQ (sends[1].slot, 0);
    EXPECT_FALSE (panel[41].getSelectButton().getToggleState());
}

TEST_F (PanelControlTest, DoubleClickRestoresTheStoredValueAndSendsIt)
{
    page.storedValues[52] = 3000;
    // Moved silently away from the 3000 the page holds for control 52, so the double-click has a
    // visible change to make.
    panel[52].getKnob()->setValue (10.0, juce::dontSendNotification);
    auto& knob = *panel[52].getKnob();
    // The double-click asks the page once to reload the first knob, then sends and shows 3000.
    knob.mouseDoubleClick (mouseEventOn (knob, 2));

    const auto reloads = page.callsOf (Call::reloadFromPatch);
    ASSERT_EQ (reloads.size(), 1u);
    EXPECT_FALSE (reloads[0].secondKnob);
    const auto sends = page.callsOf (Call::send);
    ASSERT_FALSE (sends.empty());
    EXPECT_EQ (sends[0].value, 3000);
    EXPECT_EQ (knob.getValue(), 3000.0);

    page.calls.clear();
    // Reloading the second knob directly reports secondKnob and sends through slot 1.
    panel[39].reloadSliderFromPatch (panel[39].getSecondKnob());
    ASSERT_EQ (page.callsOf (Call::reloadFromPatch).size(), 1u);
    EXPECT_TRUE (page.callsOf (Call::reloadFromPatch)[0].secondKnob);
    EXPECT_EQ (page.callsOf (Call::send)[0].slot, 1);
}

TEST_F (PanelControlTest, OptionOfAnObjectControlLeavesTheActiveObjectAlone)
{
    // Item 2 sends value 1 to parameter 64 of control 22's own object through slot 2, without
    // selecting that object.
    panel[22].getOptionCombo()->setSelectedId (2, juce::sendNotificationSync);

    const auto sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].slot, 2);
    EXPECT_EQ (sends[0].object, 22);
    EXPECT_EQ (sends[0].parameter, 64);
    EXPECT_EQ (sends[0].value, 1);
    EXPECT_TRUE (panel[22].getBinding (2).hasFixedObject());
    // The object is not selected, so its button does not light either.
    EXPECT_FALSE (panel[22].getSelectButton().getToggleState());
    EXPECT_TRUE (page.callsOf (Call::select).empty());
}

TEST_F (PanelControlTest, ClockSyncTakesOverTheLfoFrequency)
{
    auto& lfo = panel[46];
    // A synced rate sends -1 and disables the knob, so knob changes send nothing until OFF (item
    // 1) sends 0 and re-enables it.
    lfo.getOptionCombo()->setSelectedId (2, juce::sendNotificationSync);   // "1/32."
    auto sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].slot, 2);
    EXPECT_EQ (sends[0].value, -1);
    EXPECT_FALSE (lfo.getKnob()->isEnabled());

    lfo.getKnob()->setValue (2000.0, juce::sendNotificationSync);
    EXPECT_EQ (page.callsOf (Call::send).size(), 1u);

    lfo.getOptionCombo()->setSelectedId (1, juce::sendNotificationSync);   // "OFF"
    sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 2u);
    EXPECT_EQ (sends[1].value, 0);
    EXPECT_TRUE (lfo.getKnob()->isEnabled());

    // The second combo sends through slot 4; item 3 gives value 2.
    lfo.getSecondCombo()->setSelectedId (3, juce::sendNotificationSync);   // trigger "ALL"
    EXPECT_EQ (page.callsOf (Call::send).back().slot, 4);
    EXPECT_EQ (page.callsOf (Call::send).back().value, 2);
}

TEST_F (PanelControlTest, EgChoiceSendsTheChoiceTheSynthesizerStores)
{
    // Ids 2 to 5 give values 0 to 3 and id 1 gives 255; the wire value adds 8192, so 255 is
    // carried as 8447.
    const std::pair<int, int> itemToValue[] = { { 2, 0 }, { 3, 1 }, { 4, 2 }, { 5, 3 }, { 1, 255 } };
    for (const auto& [id, value] : itemToValue)
    {
        panel[56].getOptionCombo()->setSelectedId (id, juce::sendNotificationSync);
        const auto& b = panel[56].getBinding (2);
        EXPECT_EQ (page.callsOf (Call::send).back().value, value) << id;
        EXPECT_EQ (b.getWireValue(), value + 8192) << id;
    }
}

TEST_F (PanelControlTest, ExtraTogglesSendOneOrZeroAndLightTheControl)
{
    auto& toggle = *panel[53].getExtraButton();
    // First click turns the toggle on: slot 3 sends 1 to parameter 72, lights the select button
    // and refreshes the display once.
    click (toggle);
    auto sends = page.callsOf (Call::send);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].slot, 3);
    EXPECT_EQ (sends[0].value, 1);
    EXPECT_EQ (sends[0].parameter, 72);
    EXPECT_TRUE (panel[53].getSelectButton().getToggleState());
    EXPECT_EQ (page.callsOf (Call::updateDisplay).size(), 1u);

    click (toggle);
    EXPECT_EQ (page.callsOf (Call::send).back().value, 0);
    EXPECT_EQ (page.callsOf (Call::send).size(), 2u);   // lighting the select button is silent
}

TEST_F (PanelControlTest, WaveformSelectButtonsActivateTheWaveformAndSendNothing)
{
    // Both controls route their select button to binding 2; comparing the address shows the page
    // activated this control's own binding.
    for (int n : { 45, 48 })
    {
        page.calls.clear();
        click (panel[n].getSelectButton());
        EXPECT_TRUE (page.callsOf (Call::send).empty()) << n;
        const auto active = page.callsOf (Call::makeActive);
        ASSERT_EQ (active.size(), 1u) << n;
        EXPECT_EQ (active[0].slot, 2) << n;
        EXPECT_EQ (page.activeBinding, &panel[n].getBinding (2)) << n;
        EXPECT_EQ (page.callsOf (Call::updateDisplay).size(), 1u) << n;
    }
}

TEST_F (PanelControlTest, PresetButtonsPostIndexesAndShowTheCurrentPreset)
{
    // Preset buttons post an index instead of sending: the control number less 34, so 36 posts 2
    // and 38 posts 4.
    click (panel[36].getSelectButton());
    auto posts = page.callsOf (Call::presetChange);
    ASSERT_EQ (posts.size(), 1u);
    EXPECT_EQ (posts[0].value, 2);
    EXPECT_TRUE (panel[36].getSelectButton().getToggleState());
    EXPECT_FALSE (panel[34].getSelectButton().getToggleState());

    // Refused (a request is pending): the preset really in use stays lit.
    page.acceptPresetChanges = false;
    // The post is still made but refused, so 38 stays dark and 36 keeps its light.
    click (panel[38].getSelectButton());
    posts = page.callsOf (Call::presetChange);
    ASSERT_EQ (posts.size(), 2u);
    EXPECT_EQ (posts[1].value, 4);
    EXPECT_FALSE (panel[38].getSelectButton().getToggleState());
    EXPECT_TRUE (panel[36].getSelectButton().getToggleState());

    page.acceptPresetChanges = true;
    click (panel[34].getSelectButton());
    EXPECT_TRUE (panel[34].getSelectButton().getToggleState());
    EXPECT_FALSE (panel[36].getSelectButton().getToggleState());
    EXPECT_TRUE (page.callsOf (Call::send).empty());
}

TEST_F (PanelControlTest, ReleaseTurnsOffOnlyPageControls)
{
    click (panel[44].getSelectButton());
    ASSERT_TRUE (panel[44].getSelectButton().getToggleState());
    page.calls.clear();

    for (auto& [n, c] : panel.controls)
        c->releaseSelectButton();

    // Only the page control goes dark; control 1 and preset 34 keep their lights, and releasing
    // records no call.
    EXPECT_FALSE (panel[44].getSelectButton().getToggleState());
    EXPECT_TRUE (panel[1].getSelectButton().getToggleState());
    EXPECT_TRUE (panel[34].getSelectButton().getToggleState());
    EXPECT_TRUE (page.calls.empty());
}

TEST_F (PanelControlTest, SetLookReachesEveryWidget)
{
    juce::LookAndFeel_V4 look;
    panel[46].setLook (&look);
    EXPECT_EQ (&panel[46].getKnob()->getLookAndFeel(), &look);
    EXPECT_EQ (&panel[46].getSecondCombo()->getLookAndFeel(), &look);
    EXPECT_EQ (&panel[46].getSelectButton().getLookAndFeel(), &look);
    // Cleared before the local look is destroyed, so no widget is left pointing at it.
    panel[46].setLook (nullptr);
}

TEST (PanelGraphic, UnreadableDataStillDrawsItsBoxAndSaysSo)
{
    const char garbage[] = "<svg this is not";
    PanelGraphic graphic (garbage, sizeof (garbage), 500.0f, 500.0f);
    auto* text = dynamic_cast<const juce::DrawableText*> (&graphic.getDrawable());
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getText(), "Image not found!");

    juce::Image image (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (image);
        // At scale 0.2 the box is 165 × 0.2 = 33 pixels high and centred at 500 × 0.2 = 100.
        graphic.draw (g, 0.2f, 0.2f, juce::Colours::red);
    }
    const auto box = graphic.getBoxArea (0.2f, 0.2f);
    EXPECT_NEAR (box.getHeight(), 165.0f * 0.2f, 0.01f);
    EXPECT_NEAR (box.getCentreX(), 100.0f, 0.01f);

    // Counts pixels one in from each box edge: red ones show the fill, the others the text.
    int red = 0, other = 0;
    for (int y = (int) box.getY() + 1; y < (int) box.getBottom() - 1; ++y)
        for (int x = (int) box.getX() + 1; x < (int) box.getRight() - 1; ++x)
            (image.getPixelAt (x, y) == juce::Colours::red ? red : other)++;
    EXPECT_GT (red, 0);
    EXPECT_GT (other, 0);   // the text
}
} // namespace
