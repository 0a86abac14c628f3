#pragma once

#include <JuceHeader.h>

#include <cstdint>

// One panel binding: a widget of a panel control tied to a synthesizer parameter (object and
// parameter number), with the value's range, reset default, "++"/"--" step and its 14-bit
// wire form as the two 7-bit bytes of a parameter record. A binding never sends anything and
// never calls back into the panel: setting its value moves its widget without notification.
//
// Slots inside a panel control: 0 main value (the knob, or what the select button makes
// active), 1 second knob, 2 first option combo, 3 preset index or extra toggle, 4 second
// option combo. Message thread only.
//
// The EG choice (control 56's combo, parameter 70) holds the choice as the patch stores it,
// not the item index: 0..3 for the global EG1..EG4 (items 2..5) and 255 for the object's
// own EG (item 1, "EG"); any value above 3 is stored as 255, which is also its default.
//
// The LFO choice (control 47's combo) shows no item for a choice that names none of the four
// LFOs; its value is then limited as usual.
class ControlBinding
{
public:
    // The EG choice's value for the object's own EG.
    static constexpr int ownEgChoice = 255;

    explicit ControlBinding (int slotIndex) noexcept;

    // Stores the identity and derives range, default, signedness and large step from it.
    void setup (int controlNumber, int objectNumber, int parameterNumber, const juce::String& name);

    void attachButton (juce::Button* button) noexcept;
    // The combo box must already hold its items: its item count sets the upper bound.
    void attachComboBox (juce::ComboBox* comboBox) noexcept;
    void attachSlider (juce::Slider* slider) noexcept;

    // Limits v to the range, moves the widget without notification, stores value and wire form.
    void setValue (int v);
    // Limits and stores value and wire form; the widget is left alone.
    void storeValue (int v) noexcept;
    void resetToDefault() { setValue (defaultValue); }

    int getStep (bool large) const noexcept { return large ? largeStep : 1; }
    juce::String getItemText() const;
    void getNrpnRecord (uint8_t* record) const noexcept;

    int getValue() const noexcept { return value; }
    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getDefaultValue() const noexcept { return defaultValue; }
    int getLargeStep() const noexcept { return largeStep; }
    int getWireValue() const noexcept { return wireValue; }
    uint8_t getValueMsb() const noexcept { return valueMsb; }
    uint8_t getValueLsb() const noexcept { return valueLsb; }
    int getSlotIndex() const noexcept { return slotIndex; }
    juce::String getName() const { return name; }
    int getControlNumber() const noexcept { return controlNumber; }
    int getObjectNumber() const noexcept { return objectNumber; }
    int getParameterNumber() const noexcept { return parameterNumber; }
    void setObjectNumber (int object) noexcept { objectNumber = object; }
    void setParameterNumber (int parameter) noexcept { parameterNumber = parameter; }
    bool isUnsigned() const noexcept { return unsignedValue; }
    bool hasFixedObject() const noexcept { return fixedObject; }
    void setFixedObject (bool shouldKeepObject) noexcept { fixedObject = shouldKeepObject; }

    juce::Button* getButton() const noexcept { return button; }
    juce::ComboBox* getComboBox() const noexcept { return comboBox; }
    juce::Slider* getSlider() const noexcept { return slider; }

    // True for the EG choice combo (control 56), whose values are 0..3 and ownEgChoice.
    bool holdsEgChoice() const noexcept;

private:

    int defaultValue = 0;
    int largeStep = 0;
    juce::String name;
    juce::Button* button = nullptr;
    juce::ComboBox* comboBox = nullptr;
    juce::Slider* slider = nullptr;
    int slotIndex = 0;
    int controlNumber = 0;
    int value = 0;
    bool unsignedValue = false;
    int maximum = 4095;
    int minimum = 0;
    uint8_t valueMsb = 0;
    uint8_t valueLsb = 0;
    int wireValue = 0;
    int objectNumber = 0;
    int parameterNumber = 0;
    bool fixedObject = false;
};
