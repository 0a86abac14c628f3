#pragma once

#include <array>

// Which widgets a panel control has and how they are placed.
enum PanelLayoutKind : int
{
    objectKnob = 0,        // knob, up to two option combo boxes
    levelKnob = 1,         // as objectKnob, with a differently sized select button
    modulationAmount = 2,  // knob, second knob, one option combo box
    waveform = 3,          // one option combo box (no knob), extra toggle button
    knobWithOptions = 4,   // knob, up to two option combo boxes or an extra toggle button
    amountWithSource = 5,  // knob, one option combo box
    presetButton = 10      // select button only
};

struct OptionList
{
    const char* const* items = nullptr;
    int count = 0;
};

// An option combo box: its items (ids 1..n in list order), tooltip and binding identity.
struct OptionComboSpec
{
    OptionList list;
    const char* tooltip = nullptr;
    int object = -1;
    int parameter = 0;
    const char* name = nullptr;

    bool exists() const noexcept { return list.count > 0; }
};

// The extra toggle button of controls 45, 48, 53 and 54 (binding 3, object -1).
struct ExtraToggleSpec
{
    const char* tooltip = nullptr;
    int parameter = 0;
    const char* name = nullptr;
    const char* artwork = nullptr;   // image set, as for the select button

    bool exists() const noexcept { return name != nullptr; }
};

// One row of the panel: what a panel control of that number builds and binds.
//
// An image set "x" names three embedded SVGs, x_normal.svg, x_over.svg and x_down.svg (the
// down image also shows while the button is on).
struct PanelControlSpec
{
    int controlNumber = 0;
    const char* label = "?";         // binding 0's name; the knob's tooltip for kinds 0 and 1
    int object = -1;                 // binding 0's object: the module for 1..33, else -1
    PanelLayoutKind kind = objectKnob;
    int parameter = 1;               // binding 0's parameter
    int knobStart = 0;               // value the knob shows when built (kinds 0 and 1)
    OptionComboSpec optionCombo;     // binding 2
    OptionComboSpec secondCombo;     // binding 4
    ExtraToggleSpec extraToggle;     // binding 3
    int presetIndex = -1;            // binding 3's parameter for the preset buttons 34..38
    const char* artwork = nullptr;   // the select button's image set
};

constexpr int numPanelControls = 56;

extern const std::array<PanelControlSpec, numPanelControls> panelControlSpecs;

// The row of control 1..56.
const PanelControlSpec& getPanelControlSpec (int controlNumber);

// Range of a knob of kind 4 or 5 (the other kinds take their knob range from binding 0).
bool hasBipolarKnob (int controlNumber) noexcept;

// The second knob of the modulation controls 39..44: parameter + 1, named after the source.
const char* modulationSourcePrefix (int controlNumber) noexcept;
