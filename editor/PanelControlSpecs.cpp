/*
 * Builds, once at load, a constant table of the 56 panel control specs and answers lookups by
 * control number. The option lists are fixed string arrays that listOf pairs with their lengths.
 * Small builder functions fill PanelControlSpec and OptionComboSpec fields: objectControl adds a
 * module object on top of pageControl, and withToggle adds an extra toggle to a finished spec.
 * buildTable lists the controls in number order, which lets getPanelControlSpec index by number
 * minus one. Two further queries by number pick out the bipolar-knob controls and the modulation
 * source prefixes.
 */
#include "PanelControlSpecs.h"

#include <cassert>
#include <cstddef>

namespace
{
// N is deduced from the array's own type, so the count always matches the array. For example,
// listOf (syncItemsOsc1) gives a count of 4.
template <std::size_t N>
constexpr OptionList listOf (const char* const (&items)[N]) noexcept
{
    return { items, (int) N };
}

// The order of each array is the order of its combo's items. Inserting or reordering an entry
// moves every later label to a different position.
const char* const syncItemsOsc1[] = { "S:OFF", "S:2", "S:3", "S:2+3" };
const char* const syncItemsOsc2[] = { "S:OFF", "S:1", "S:3", "S:1+3" };
const char* const trackingItems[] = { "LST", "1", "2", "3", "HI", "MID", "LOW" };
const char* const phaseModSourceItems[] = { "OSC1", "OSC2" };
const char* const noiseItems[] = { "WHITE", "PINK" };
const char* const mixerGainItems[] = { "NORMAL", "BOOST" };
const char* const lpf1InputItems[] = { "MIX", "LPF2", "HPF", "NOISE", "PULS1", "SAW2", "TRI3", "SUB2" };
const char* const lpf1ResonanceItems[] = { "POLE-4", "POLE-6", "HPF" };
const char* const lpf1OutputItems[] = { "BYPASS", "POLE-1", "POLE-2", "POLE-3", "POLE-4", "POLE-5", "POLE-6" };
const char* const hpfInputItems[] = { "MIX", "POLE-1", "POLE-2", "POLE-4", "POLE-5", "POLE-6", "NOISE", "LPF2" };
const char* const lpf2InputItems[] = { "MIX", "POLE-1", "POLE-2", "POLE-4", "POLE-5", "POLE-6", "NOISE", "HPF" };
const char* const outputClippingItems[] = { "DRY", "SOFT CLIP", "DRY+SOFT CLIP", "HARD CLIP", "DRY+HARD CLIP",
                                            "SOFT+HARD CLIP", "DRY+SOFT+HARD" };
const char* const altDestItems[] = { "1 LFOX AMOUNT", "2 LFO FREQ", "3 LFO AMOUNT", "4 EG RATE", "5 EG ATTACK",
                                     "6 EG DECAY", "7 EG SUSTAIN", "8 EG RELEASE", "9 EG AMOUNT" };
// "OFF" is followed by 33 divisions, matching the clock-division range -1..-33 that the header
// gives for control 46's combo.
const char* const clockSyncItems[] = { "OFF", "1/32.", "1/32", "1/32t", "1/16.", "1/16", "1/16t", "1/8.", "1/8",
                                       "1/8t", "1/4.", "1/4", "1/4t", "1/2.", "1/2", "1/2t", "1.", "1", "1t",
                                       "2.", "2", "2t", "4.", "4", "4t", "8.", "8", "8t", "16.", "16", "16t",
                                       "32.", "32", "32t" };
const char* const triggerItems[] = { "OFF", "FIRST", "ALL" };
const char* const lfoChoiceItems[] = { "LFO1", "LFO2", "LFO3", "LFO4" };
const char* const crossModItems[] = { "OFF", "xEG", "xLFOx" };
// The first item is a single space, not an empty string, and it takes position 0 like any other
// item.
const char* const egTriggerItems[] = { " ", "1", "2", "3", "EVERY", "HIGH", "MIDDLE", "LOW" };
const char* const egShapeItems[] = { "LOG", "LINEAR", "EXP" };
const char* const egChoiceItems[] = { "EG", "EG1", "EG2", "EG3", "EG4" };
const char* const waveformItems[] = {
    "SIN", "SIN-90", "TRI", "TRI-90", "SQUARE", "PULSE1", "PULSE2", "PULSE3", "RAMP", "RAMP90",
    "RMPHLD", "3-STEP", "4-STEP", "S+H", "NOISE", "RANTRI", "PLSE1R", "PLSE2R", "PLSE3R", "RMPH-R",
    "BOUNCE", "BOING", "RETARD", "SINDEC", "SININV", "BURST", "BURST2", "SIN+2", "SIN+3", "SINTRI",
    "TRI/2", "BEAT", "BEAT2", "CHROM", "MAJOR", "MINOR", "AUG", "DIM", "DIM7", "2DIM7",
    "MIN7", "MINMAJ", "DOM7", "MAJ7", "AUG7", "AMAJ7", "SEQ1", "SEQ2", "SEQ3", "SEQ4" };

// Pins the two longest lists, so an added or dropped entry fails at compile time. 34 is "OFF" plus
// the 33 divisions.
static_assert (sizeof (waveformItems) / sizeof (waveformItems[0]) == 50);
static_assert (sizeof (clockSyncItems) / sizeof (clockSyncItems[0]) == 34);

// A plain field-by-field builder. For module controls, objectControl later replaces the object
// given here with the module's own.
OptionComboSpec combo (OptionList list, int object, int parameter, const char* name, const char* tooltip)
{
    OptionComboSpec c;
    c.list = list;
    c.object = object;
    c.parameter = parameter;
    c.name = name;
    c.tooltip = tooltip;
    return c;
}

// Controls 39..56: parameters of the page's active object, or of a global LFO or EG. The
// module controls are these with an object of their own.
PanelControlSpec pageControl (int number, const char* label, PanelLayoutKind kind, int parameter,
                              const char* artwork, OptionComboSpec option = {}, OptionComboSpec second = {})
{
    // Fields not set here (object, knobStart, presetIndex and the extra toggle) keep
    // PanelControlSpec's defaults. The page controls rely on that.
    PanelControlSpec s;
    s.controlNumber = number;
    s.label = label;
    s.kind = kind;
    s.parameter = parameter;
    s.artwork = artwork;
    s.optionCombo = option;
    s.secondCombo = second;
    return s;
}

// Controls 1..33: the synthesizer's modules, bound with their own object and parameter 1.
PanelControlSpec objectControl (int number, const char* label, int object, PanelLayoutKind kind,
                                const char* artwork, OptionComboSpec option = {}, OptionComboSpec second = {})
{
    // Every module control binds parameter 1. Only combos that exist receive the module's object,
    // so an empty {} combo passed for a missing slot stays empty. Control 17 uses this to leave
    // its first combo out.
    auto s = pageControl (number, label, kind, 1, artwork, option, second);
    s.object = object;
    if (option.exists())
        s.optionCombo.object = object;
    if (second.exists())
        s.secondCombo.object = object;
    // This tests the object, not the control number. In the table, the only controls with these
    // objects are the three pitch controls 3, 10 and 17, whose objects equal their numbers.
    if (object == 3 || object == 10 || object == 17)
        s.knobStart = 6000;
    return s;
}

PanelControlSpec presetControl (int number, const char* artwork)
{
    PanelControlSpec s;
    s.controlNumber = number;
    s.kind = presetButton;
    // Controls 34..38 map to preset indices 0..4. For example, control 36 gets index 2. Preset
    // controls get no label, parameter or combos.
    s.presetIndex = number - 34;
    s.artwork = artwork;
    return s;
}

// Takes the spec by value and returns the altered copy, so it wraps a builder call directly.
// Controls 53 and 54 both pass parameter 72 for their toggles, and 45 and 48 both pass 87.
PanelControlSpec withToggle (PanelControlSpec s, int parameter, const char* name, const char* tooltip,
                             const char* artwork)
{
    s.extraToggle.parameter = parameter;
    s.extraToggle.name = name;
    s.extraToggle.tooltip = tooltip;
    s.extraToggle.artwork = artwork;
    return s;
}

// All six modulation-amount controls share one nine-item destination list with object -1. In the
// table, each destination parameter is the amount parameter plus 60. For example, control 39 pairs
// amount 55 with 115, and control 41 pairs 30 with 90.
OptionComboSpec altDest (int parameter, const char* name)
{
    return combo (listOf (altDestItems), -1, parameter, name, "Alternate Modulation Destination");
}

std::array<PanelControlSpec, numPanelControls> buildTable()
{
    // Entry i must hold control i + 1, because getPanelControlSpec indexes by position. The table
    // holds 33 module controls, 5 preset buttons and 18 page controls. From control 30 on, object
    // numbers differ from control numbers: 30..33 use objects 31, 32, 33 and 35, so objects 30 and
    // 34 have no control. Control 46's combos use object 0, while the other page-control combos
    // use -1.
    return { {
        objectControl (1, "MASTER Pitch", 1, objectKnob, "master"),
        objectControl (2, "OSC1 Level", 2, levelKnob, "level"),
        objectControl (3, "OSC1 Pitch", 3, objectKnob, "pitch",
                       combo (listOf (syncItemsOsc1), 3, 64, "OSC1 pitch hard sync.", "Set OSC1 hard-sync"),
                       combo (listOf (trackingItems), 3, 65, "OSC1 pitch note track", "Set OSC1 note tracking")),
        objectControl (4, "OSC1 Triangle Level", 4, objectKnob, "triangle"),
        objectControl (5, "OSC1 Sawtooth Level", 5, objectKnob, "sawtooth"),
        objectControl (6, "OSC1 PWM", 6, objectKnob, "pwm"),
        objectControl (7, "OSC1 PWM Level", 7, objectKnob, "pulse_level"),
        objectControl (8, "OSC2 Phase Modulation Depth", 8, objectKnob, "phase_mod"),
        objectControl (9, "OSC2 Level", 9, levelKnob, "level"),
        objectControl (10, "OSC2 Pitch", 10, objectKnob, "pitch",
                       combo (listOf (syncItemsOsc2), 10, 64, "OSC2 pitch hard sync.", "Set OSC2 hard-sync"),
                       combo (listOf (trackingItems), 10, 65, "OSC2 pitch note track", "Set OSC2 note tracking")),
        objectControl (11, "OSC2 Triangle Level", 11, objectKnob, "triangle"),
        objectControl (12, "OSC2 Sawtooth Level", 12, objectKnob, "sawtooth"),
        objectControl (13, "OSC2 Square Level", 13, objectKnob, "square"),
        objectControl (14, "OSC2 Sub Level", 14, objectKnob, "sub"),
        objectControl (15, "OSC3 Phase Modulation Depth", 15, objectKnob, "phase_mod",
                       combo (listOf (phaseModSourceItems), 15, 64, "OSC3 phase mod source",
                              "Set OSC3 phase modulation source")),
        objectControl (16, "OSC3 Level", 16, levelKnob, "level"),
        objectControl (17, "OSC3 Pitch", 17, objectKnob, "pitch", {},
                       combo (listOf (trackingItems), 17, 65, "OSC3 pitch note track.", "Set OSC3 note tracking")),
        objectControl (18, "OSC3 Triangle Level", 18, objectKnob, "triangle"),
        objectControl (19, "OSC3 Sawtooth Level", 19, objectKnob, "sawtooth"),
        objectControl (20, "OSC3 PWM", 20, objectKnob, "pwm"),
        objectControl (21, "OSC3 PWM Level", 21, objectKnob, "pulse_level"),
        objectControl (22, "NOISE Level", 22, objectKnob, "noise",
                       combo (listOf (noiseItems), 22, 64, "NOISE option", "Set noise character")),
        objectControl (23, "MIX Level", 23, levelKnob, "level",
                       combo (listOf (mixerGainItems), 23, 64, "MIXER gain", "Set mixer gain")),
        objectControl (24, "LPF1 Frequency", 24, objectKnob, "cutoff",
                       combo (listOf (lpf1InputItems), 24, 64, "LPF1 input source",
                              "Set input source for Low-pass filter 1")),
        objectControl (25, "LPF1 Resonance Amount", 25, objectKnob, "resonance",
                       combo (listOf (lpf1ResonanceItems), 25, 64, "LPF1 resonance source",
                              "Set resonance feedback source for Low-pass filter 1")),
        objectControl (26, "LPF1 Output Level", 26, levelKnob, "level",
                       combo (listOf (lpf1OutputItems), 26, 64, "LPF1 output", "Set output for Low-pass filter 1")),
        objectControl (27, "HPF Frequency", 27, objectKnob, "highpass",
                       combo (listOf (hpfInputItems), 27, 64, "HPF input", "Set input source for High-pass filter")),
        objectControl (28, "HPF Output Level", 28, levelKnob, "level"),
        objectControl (29, "FEEDBACK/EXTERN Input Level", 29, objectKnob, "feedback"),
        objectControl (30, "LPF2 Frequency", 31, objectKnob, "cutoff",
                       combo (listOf (lpf2InputItems), 31, 64, "LPF2 input source",
                              "Set input source for Low-pass filter 2")),
        objectControl (31, "LPF2 Resonance", 32, objectKnob, "resonance"),
        objectControl (32, "LPF2 Output Level", 33, levelKnob, "level"),
        objectControl (33, "OUTPUT Level", 35, levelKnob, "level",
                       combo (listOf (outputClippingItems), 35, 64, "OUTPUT clipping options",
                              "Set output clipping options")),

        presetControl (34, "preset1"),
        presetControl (35, "preset2"),
        presetControl (36, "preset3"),
        presetControl (37, "preset4"),
        presetControl (38, "preset5"),

        pageControl (39, "Note Modulation Amount", modulationAmount, 55, "mod_note",
                     altDest (115, "Note Alternate Dest.")),
        pageControl (40, "Velocity Modulation Amount", modulationAmount, 50, "mod_velocity",
                     altDest (110, "Velocity Alternate Dest.")),
        pageControl (41, "M1 Modulation Amount", modulationAmount, 30, "mod_m1", altDest (90, "M1 Alternate Dest.")),
        pageControl (42, "M2 Modulation Amount", modulationAmount, 35, "mod_m2", altDest (95, "M2 Alternate Dest.")),
        pageControl (43, "M3 Modulation Amount", modulationAmount, 40, "mod_m3", altDest (100, "M3 Alternate Dest.")),
        pageControl (44, "M4 Modulation Amount", modulationAmount, 45, "mod_m4", altDest (105, "M4 Alternate Dest.")),
        withToggle (pageControl (45, "LFOx Waveform", waveform, 1, "waveform",
                                 combo (listOf (waveformItems), -1, 1, "LFOx waveform", "LFOx waveform")),
                    87, "LFOx single shot", "LFOx single-shot on/off", "single_shot"),
        pageControl (46, "LFOx Frequency", knobWithOptions, 1, "lfo_rate",
                     combo (listOf (clockSyncItems), 0, 25, "LFOx sync. to clock", "LFOx clock sync. option"),
                     combo (listOf (triggerItems), 0, 86, "LFOx trigger", "LFOx reset on keypress option")),
        pageControl (47, "LFOx Modulation Amount", amountWithSource, 20, "level",
                     combo (listOf (lfoChoiceItems), 0, 80, "LFOx choice", "LFOx choice")),
        withToggle (pageControl (48, "LFO Waveform", waveform, 85, "waveform",
                                 combo (listOf (waveformItems), -1, 85, "LFO waveform", "LFO waveform")),
                    87, "LFO single-shot", "LFO single-shot on/off", "single_shot"),
        pageControl (49, "LFO Frequency", knobWithOptions, 25, "lfo_rate",
                     combo (listOf (triggerItems), -1, 86, "LFO trigger", "LFO reset on keypress option")),
        pageControl (50, "LFO Modulation Amount", amountWithSource, 26, "level",
                     combo (listOf (crossModItems), -1, 88, "LFO cross modulation", "LFO output modulation")),
        pageControl (51, "EG Delay", knobWithOptions, 10, "eg_delay",
                     combo (listOf (egTriggerItems), -1, 71, "EG trigger", "EG trigger mode")),
        pageControl (52, "EG Attack", knobWithOptions, 11, "eg_attack",
                     combo (listOf (egShapeItems), -1, 75, "EG shape", "EG shape")),
        withToggle (pageControl (53, "EG Decay", knobWithOptions, 12, "eg_decay"),
                    72, "EG repeat", "EG repeat on/off", "eg_repeat"),
        withToggle (pageControl (54, "EG Sustain", knobWithOptions, 13, "eg_sustain"),
                    72, "EG restart", "EG restart from zero with keypress on/off", "eg_restart"),
        pageControl (55, "EG Release", knobWithOptions, 14, "eg_release"),
        pageControl (56, "EG Modulation Depth", amountWithSource, 5, "level",
                     combo (listOf (egChoiceItems), -1, 70, "EG choice",
                            "EG choice (independent EG or global EG1-EG4)")),
    } };
}
} // namespace

// Built by calling buildTable once, during static initialization of this translation unit. It
// stays constant afterwards.
const std::array<PanelControlSpec, numPanelControls> panelControlSpecs = buildTable();

const PanelControlSpec& getPanelControlSpec (int controlNumber)
{
    // Callers must pass 1..numPanelControls. The assert checks this only in builds without NDEBUG.
    assert (controlNumber >= 1 && controlNumber <= numPanelControls);
    // For example, control 46 reads index 45.
    return panelControlSpecs[(size_t) (controlNumber - 1)];
}

bool hasBipolarKnob (int controlNumber) noexcept
{
    // True only for 47, 50 and 56, which are exactly the amountWithSource controls in the table.
    // Adding another control of that kind does not change this answer.
    return controlNumber == 47 || controlNumber == 50 || controlNumber == 56;
}

const char* modulationSourcePrefix (int controlNumber) noexcept
{
    // The prefixes match the first word of the labels of controls 39..44. Any other number yields
    // nullptr, so callers must check before using the result.
    switch (controlNumber)
    {
        case 39: return "Note";
        case 40: return "Velocity";
        case 41: return "M1";
        case 42: return "M2";
        case 43: return "M3";
        case 44: return "M4";
        default: return nullptr;
    }
}
