/*
 * Implements the panel binding. setup derives range, default and large step from the control,
 * object and parameter numbers. An attach call then picks the widget and, for buttons and combos,
 * replaces part of that range. setValue and storeValue clamp into the range and keep the value and
 * its two wire bytes in step. setup has to run before attachComboBox, because the EG-choice test
 * reads the slot and parameter, and setup can overwrite maximum.
 */
#include "ControlBinding.h"

#include <algorithm>

namespace
{
constexpr int lfoxFrequencyControl = 46;
constexpr int lfoChoiceControl = 47;
constexpr int egChoiceParameter = 70;

// Parameters listed here take a signed range down to -4095.
bool isBipolarAmount (int parameter) noexcept
{
    switch (parameter)
    {
        case 5: case 20: case 26: case 30: case 31: case 35: case 36: case 40:
        case 41: case 45: case 46: case 50: case 51: case 55: case 56:
            return true;
        default:
            return false;
    }
}
} // namespace

ControlBinding::ControlBinding (int slot) noexcept : slotIndex (slot) {}

void ControlBinding::setup (int control, int object, int parameter, const juce::String& bindingName)
{
    name = bindingName;
    controlNumber = control;
    objectNumber = object;
    parameterNumber = parameter;

    // The rules run in order and later ones win on minimum: parameter 1, then slot 2, then the
    // bipolar list. A slot 2 binding for parameter 5 therefore ends at -4095, not 0. Fields that
    // no rule touches keep what they held; maximum starts at 4095.
    if (parameter == 1)
    {
        if (object == 3 || object == 10 || object == 17)
        {
            maximum = 12000;
            unsignedValue = true;
            defaultValue = 6000;
        }
        else if (object == 1)
        {
            minimum = -4095;
        }
    }

    if (slotIndex == 2)
        minimum = (control == lfoxFrequencyControl) ? -33 : 0;

    if (isBipolarAmount (parameter))
        minimum = -4095;
    else if (parameter >= 11 && parameter <= 14)
        defaultValue = 4095;

    // Any parameter from 64 up on a nonzero object steps by 1, whatever the control.
    largeStep = (control == 3 || control == 10 || control == 17) ? 100 : 75;
    if (object > 0 && parameter >= 64)
        largeStep = 1;
}

void ControlBinding::attachButton (juce::Button* b) noexcept
{
    button = b;
    // A button's range is 0..4, whatever setup derived.
    minimum = 0;
    maximum = 4;
}

void ControlBinding::attachComboBox (juce::ComboBox* box) noexcept
{
    comboBox = box;
    largeStep = 1;
    // comboBox is assigned first because holdsEgChoice tests it. A null box gives a maximum of 0.
    maximum = box != nullptr ? box->getNumItems() - 1 : 0;

    // The object's own EG is the EG choice's default everywhere: in a fresh patch, after
    // "reset page" and after "reset".
    if (holdsEgChoice())
        maximum = defaultValue = ownEgChoice;
}

void ControlBinding::attachSlider (juce::Slider* s) noexcept
{
    slider = s;
}

void ControlBinding::setValue (int v)
{
    const int c = std::clamp (v, minimum, maximum);

    if (slider != nullptr)
    {
        // The enabled state follows the raw v, not the clamped c, so any negative request disables
        // the slider.
        if (controlNumber == lfoxFrequencyControl)
            slider->setEnabled (v >= 0);
        slider->setValue (c, juce::dontSendNotification);
    }
    else if (comboBox != nullptr)
    {
        const int n = comboBox->getNumItems();
        int id = 1;

        // Negative values pick items here: with c = -3 and 10 items, id 4 is selected; zero and
        // positive values select id 1.
        if (controlNumber == lfoxFrequencyControl && slotIndex == 2)
            id = c < 0 ? std::min (-c, n - 1) + 1 : 1;
        else if (holdsEgChoice())
            id = c <= 3 ? std::min (c + 2, n) : 1;
        else if (controlNumber == lfoChoiceControl && slotIndex == 2 && (v < 0 || v >= n))
            id = 0; // a choice that names none of the LFOs shows no item, so each stays choosable
        else
            id = std::min (std::max (c, 0), n - 1) + 1;

        comboBox->setSelectedId (id, juce::dontSendNotification);
    }
    else if (button != nullptr)
    {
        button->setToggleState (c > 0, juce::dontSendNotification);
    }

    storeValue (c);
}

bool ControlBinding::holdsEgChoice() const noexcept
{
    return slotIndex == 2 && parameterNumber == egChoiceParameter && comboBox != nullptr;
}

void ControlBinding::storeValue (int v) noexcept
{
    value = std::clamp (v, minimum, maximum);

    // Every choice above EG4 means the object's own EG, which goes out as 255 only.
    if (holdsEgChoice() && value > 3)
        value = ownEgChoice;

    // Signed values are offset by 8192 into the 14-bit range: -4095 becomes 4097, sent as MSB 32
    // and LSB 1. An unsigned 12000 goes out as 93 and 96.
    wireValue = unsignedValue ? value : value + 8192;
    valueMsb = (uint8_t) ((wireValue / 128) & 0x7F);
    valueLsb = (uint8_t) (wireValue % 128);
}

juce::String ControlBinding::getItemText() const
{
    return comboBox != nullptr ? comboBox->getText() : juce::String();
}

void ControlBinding::getNrpnRecord (uint8_t* record) const noexcept
{
    // Writes four bytes, so record needs room for at least four. Object and parameter numbers are
    // cast to uint8_t as they stand.
    record[0] = (uint8_t) objectNumber;
    record[1] = (uint8_t) parameterNumber;
    record[2] = valueMsb;
    record[3] = valueLsb;
}
