/*
 * Table-driven tests of ControlBinding, each case building a fresh binding with a slot number and
 * then calling setup with control, object, parameter and a name. The tests check the range,
 * default, step and signedness that setup derives, and how stored values are limited and split
 * into two 7-bit bytes. They also check that attached combo boxes, toggle buttons and sliders are
 * updated without sending any notification, which NotificationCounter turns into a count that must
 * stay at zero.
 */
#include "ControlBinding.h"

#include <gtest/gtest.h>

namespace
{
// One row of the setup table: slot, control, object and parameter are the inputs to the
// constructor and to setup, and the rest are the results the getters must report.
struct SetupCase
{
    int slot, control, object, parameter;
    int minimum, maximum, defaultValue, largeStep;
    bool isUnsigned;
};

TEST (ControlBinding, SetupDerivesRangeDefaultStepAndSignedness)
{
    // The same control can get different results by slot and parameter. Control 46 in slot 2 with
    // parameter 25 allows down to -33, and control 53 in slot 3 keeps the usual 0..4095 range here
    // because no button is attached yet.
    const SetupCase cases[] = {
        { 0, 3, 3, 1, 0, 12000, 6000, 100, true },       // oscillator pitch
        { 0, 17, 17, 1, 0, 12000, 6000, 100, true },
        { 0, 1, 1, 1, -4095, 4095, 0, 75, false },       // master pitch
        { 0, 2, 2, 1, 0, 4095, 0, 75, false },           // level
        { 0, 39, -1, 55, -4095, 4095, 0, 75, false },    // bipolar amount
        { 1, 39, -1, 56, -4095, 4095, 0, 75, false },    // alternate amount
        { 0, 51, -1, 10, 0, 4095, 0, 75, false },        // EG delay resets to 0
        { 0, 52, -1, 11, 0, 4095, 4095, 75, false },     // EG times reset to the top
        { 0, 54, -1, 13, 0, 4095, 4095, 75, false },
        { 2, 46, 0, 25, -33, 4095, 0, 75, false },       // sync option: negative divisions
        { 2, 22, 22, 64, 0, 4095, 0, 1, false },         // object option
        { 3, 53, -1, 72, 0, 4095, 0, 75, false },        // toggle keeps 75
        { 3, 36, 0, 2, 0, 4095, 0, 75, false },          // preset index
    };

    for (const auto& c : cases)
    {
        ControlBinding b (c.slot);
        b.setup (c.control, c.object, c.parameter, "x");
        const auto where = "control " + std::to_string (c.control) + " slot " + std::to_string (c.slot);
        EXPECT_EQ (b.getMinimum(), c.minimum) << where;
        EXPECT_EQ (b.getMaximum(), c.maximum) << where;
        EXPECT_EQ (b.getDefaultValue(), c.defaultValue) << where;
        EXPECT_EQ (b.getLargeStep(), c.largeStep) << where;
        EXPECT_EQ (b.isUnsigned(), c.isUnsigned) << where;
    }
}

TEST (ControlBinding, ValuesAreLimitedAndCarriedAsTwoSevenBitBytes)
{
    struct Case { int control, object, parameter, slot, input, value, msb, lsb; };
    // Worked numbers: unsigned 12000 goes out as is, 93*128+96 = 12000. A signed value is offset
    // by 8192 first: -4095 becomes 4097 = 32*128+1, 4095 becomes 12287 = 95*128+127, and -33
    // becomes 8159 = 63*128+95.
    const Case cases[] = {
        { 3, 3, 1, 0, 20000, 12000, 93, 96 },    // unsigned, limited to the top
        { 3, 3, 1, 0, 6000, 6000, 46, 112 },
        { 3, 3, 1, 0, -1, 0, 0, 0 },
        { 1, 1, 1, 0, 0, 0, 64, 0 },             // signed: offset by 8192
        { 1, 1, 1, 0, -4095, -4095, 32, 1 },
        { 1, 1, 1, 0, 4095, 4095, 95, 127 },
        { 1, 1, 1, 0, -9999, -4095, 32, 1 },
        { 2, 2, 1, 0, -5, 0, 64, 0 },
        { 46, 0, 25, 2, -33, -33, 63, 95 },      // clock division
    };

    for (const auto& c : cases)
    {
        ControlBinding b (c.slot);
        b.setup (c.control, c.object, c.parameter, "x");
        // storeValue clamps to the binding's own range before splitting: 20000 becomes 12000,
        // -9999 becomes -4095, and -5 on the 0..4095 level becomes 0.
        b.storeValue (c.input);
        EXPECT_EQ (b.getValue(), c.value) << c.input;
        EXPECT_EQ ((int) b.getValueMsb(), c.msb) << c.input;
        EXPECT_EQ ((int) b.getValueLsb(), c.lsb) << c.input;
        EXPECT_EQ (b.getWireValue(), c.msb * 128 + c.lsb) << c.input;

        uint8_t record[4] {};
        // The four-byte record is object, parameter, then the same two value bytes checked above.
        b.getNrpnRecord (record);
        EXPECT_EQ (record[0], (uint8_t) c.object);
        EXPECT_EQ (record[1], (uint8_t) c.parameter);
        EXPECT_EQ (record[2], c.msb);
        EXPECT_EQ (record[3], c.lsb);
    }
}

// Counts every notification a widget sends, so a silent set shows up as zero.
struct NotificationCounter : juce::Slider::Listener, juce::ComboBox::Listener, juce::Button::Listener
{
    int count = 0;
    void sliderValueChanged (juce::Slider*) override { ++count; }
    void comboBoxChanged (juce::ComboBox*) override { ++count; }
    void buttonClicked (juce::Button*) override { ++count; }
    // Hover and press changes also reach this listener; they are not counted, so only clicks add
    // to the count.
    void buttonStateChanged (juce::Button*) override {}
};

// Ids run from 1 to items, and the first item is selected silently; a listener added to the
// returned box afterwards starts from a count of zero.
juce::ComboBox& fill (juce::ComboBox& box, int items)
{
    for (int i = 1; i <= items; ++i)
        box.addItem ("item " + juce::String (i), i);
    box.setSelectedId (1, juce::dontSendNotification);
    return box;
}

TEST (ControlBinding, ComboValuesPickTheirItemSilently)
{
    struct Case { int control, parameter, items, input, selectedId, value; };
    // Control 56 shows 0..3 as items 2..5, and anything above 3 is stored as 255 on item 1.
    // Control 47 stores 6 as 3 but leaves no item selected.
    const Case cases[] = {
        { 22, 64, 2, 0, 1, 0 },
        { 22, 64, 2, 1, 2, 1 },
        { 22, 64, 2, 9, 2, 1 },        // above the items: last item, maximum stored
        { 22, 64, 2, -3, 1, 0 },
        { 46, 25, 34, -33, 34, -33 },  // clock division n is item n + 1
        { 46, 25, 34, -1, 2, -1 },
        { 46, 25, 34, 0, 1, 0 },
        { 46, 25, 34, 7, 1, 7 },       // a free rate shows "OFF"
        { 56, 70, 5, 255, 1, 255 },    // the object's own EG
        { 56, 70, 5, 4, 1, 255 },      // any choice above 3 is the own EG
        { 56, 70, 5, 1000, 1, 255 },
        { 56, 70, 5, 0, 2, 0 },        // EG1
        { 56, 70, 5, 3, 5, 3 },        // EG4
        { 47, 80, 4, 3, 4, 3 },        // LFO4
        { 47, 80, 4, 6, 0, 3 },        // no LFO of the four: no item, so LFO4 can be chosen
    };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        NotificationCounter counter;
        fill (box, c.items).addListener (&counter);

        ControlBinding b (2);
        // Only control 22 is given its own number as the object; every other row uses object 0.
        b.setup (c.control, c.control == 22 ? 22 : 0, c.parameter, "x");
        b.attachComboBox (&box);
        EXPECT_EQ (b.getLargeStep(), 1);

        // setValue must both pick the item and store the clamped or mapped value, without the box
        // telling its listeners.
        b.setValue (c.input);
        EXPECT_EQ (box.getSelectedId(), c.selectedId) << c.control << " " << c.input;
        EXPECT_EQ (b.getValue(), c.value) << c.control << " " << c.input;
        EXPECT_EQ (b.getItemText(), box.getText());
        EXPECT_EQ (counter.count, 0);
    }
}

TEST (ControlBinding, ButtonsShowOnForAnyValueAboveZero)
{
    juce::ToggleButton button;
    NotificationCounter counter;
    button.addListener (&counter);

    ControlBinding b (3);
    b.setup (53, -1, 72, "EG repeat");
    b.attachButton (&button);
    // Attaching a button narrows the maximum to 4, where the same setup without a button reported
    // 4095 in the setup table.
    EXPECT_EQ (b.getMaximum(), 4);

    // 7 is clamped to 4 and -1 to 0, so the toggle follows v > 0 and the last value stored is 0.
    for (int v : { 1, 2, 3, 4, 0, 7, -1 })
    {
        b.setValue (v);
        EXPECT_EQ (button.getToggleState(), v > 0) << v;
    }
    EXPECT_EQ (b.getValue(), 0);
    EXPECT_EQ (counter.count, 0);
    EXPECT_EQ (b.getItemText(), juce::String());
}

TEST (ControlBinding, ClockSyncedFrequencyDisablesItsKnob)
{
    juce::Slider knob;
    knob.setRange (0.0, 4095.0, 1.0);
    knob.setValue (300.0, juce::dontSendNotification);
    NotificationCounter counter;
    knob.addListener (&counter);

    ControlBinding b (0);
    b.setup (46, -1, 1, "LFOx Frequency");
    b.attachSlider (&knob);

    // A negative frequency on this control disables the knob and shows and stores 0, and a
    // positive value enables it again.
    b.setValue (-5);
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (b.getValue(), 0);

    b.setValue (1200);
    EXPECT_TRUE (knob.isEnabled());
    EXPECT_EQ (knob.getValue(), 1200.0);
    EXPECT_EQ (counter.count, 0);

    // Other controls' knobs stay enabled whatever they are given.
    juce::Slider other;
    ControlBinding level (0);
    level.setup (2, 2, 1, "OSC1 Level");
    level.attachSlider (&other);
    level.setValue (-5);
    EXPECT_TRUE (other.isEnabled());
}

TEST (ControlBinding, ResetAndStepsFollowTheDefaults)
{
    juce::Slider knob;
    knob.setRange (0.0, 12000.0, 1.0);
    ControlBinding pitch (0);
    pitch.setup (3, 3, 1, "OSC1 Pitch");
    pitch.attachSlider (&knob);
    pitch.setValue (100);
    // The reset goes back to the default 6000 from the setup table and moves the attached knob
    // with it. The large step of 100 is used when getStep is given true; otherwise the step is 1.
    pitch.resetToDefault();
    EXPECT_EQ (pitch.getValue(), 6000);
    EXPECT_EQ (knob.getValue(), 6000.0);
    EXPECT_EQ (pitch.getStep (true), 100);
    EXPECT_EQ (pitch.getStep (false), 1);
}
} // namespace
