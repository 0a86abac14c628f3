#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "RecordingPanelPage.h"
#include "TimeCurve.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Target { int object, parameter; };

const int blockObjects[] = { 1, 2, 3, 5, 17, 24, 29, 31, 33, 35 };

// Where the Edit page sends a binding whose object it decides: the active object, or one of
// the four global LFOs or EGs for the LFOx and EG controls.
std::vector<Target> targetsOf (const ControlBinding& b)
{
    if (b.hasFixedObject())
        return { { b.getObjectNumber(), b.getParameterNumber() } };

    const int n = b.getControlNumber(), slot = b.getSlotIndex(), p = b.getParameterNumber();
    std::vector<Target> out;
    auto global = [&] (int first) { for (int x = 0; x < 4; ++x) out.push_back ({ 0, first + x }); };
    auto own = [&] { for (int o : blockObjects) out.push_back ({ o, p }); };

    if (n == 45)
        global (slot == 2 ? 80 : 76);
    else if (n == 46)
        global (slot == 4 ? 72 : 4);
    else if (n >= 51 && n <= 55)
    {
        static const int egFirst[5][5] = {   // by control, then slot 0 / 2 / 3
            { 12, 0, 88, 0, 0 }, { 20, 0, 104, 0, 0 }, { 28, 0, 0, 96, 0 }, { 36, 0, 0, 96, 0 }, { 44, 0, 0, 0, 0 } };
        global (egFirst[n - 51][slot]);
        own();
    }
    else
        own();
    return out;
}

// Every value a binding can carry once its control acts: the knob's ends, every option,
// a toggle's on and off, the EG choice's own EG.
std::vector<int> valuesOf (PanelControl& c, int slot)
{
    auto& b = c.getBinding (slot);
    if (b.getSlider() != nullptr)
        return { (int) b.getSlider()->getMinimum(), (int) b.getSlider()->getMaximum() };
    if (b.getButton() != nullptr)
        return { 0, 1 };

    std::vector<int> values;
    auto* box = b.getComboBox();
    for (int id = 1; id <= box->getNumItems(); ++id)
    {
        box->setSelectedId (id, juce::sendNotificationSync);
        values.push_back (b.getValue());
    }
    return values;
}

int32_t expectedField (const Target& t, int value)
{
    PatchField f;
    findPatchField (t.object, t.parameter, f);
    const bool isTime = (t.object == 0 && ((t.parameter >= 20 && t.parameter <= 31) || (t.parameter >= 44 && t.parameter <= 47)))
                     || (t.object != 0 && (t.parameter == 11 || t.parameter == 12 || t.parameter == 14));
    if (isTime)
        return timeCurve (value);
    if (t.parameter == 1 && isPitchObject (t.object))
        return 3 * value;
    return value;
}

TEST (PanelTable, EverySentValueLandsUnchangedInAFieldOfThePatch)
{
    PanelBench panel;
    std::set<std::pair<int, int>> checked;

    for (int n : PanelGrid::controlOrder())
    {
        auto& control = panel[n];
        if (control.getLayoutKind() == presetButton)
            continue;

        for (int slot = 0; slot < 5; ++slot)
        {
            auto& b = control.getBinding (slot);
            const bool used = b.getSlider() != nullptr || b.getComboBox() != nullptr || b.getButton() != nullptr;
            if (! used)
                continue;

            const auto values = valuesOf (control, slot);
            for (const auto& t : targetsOf (b))
            {
                PatchField field;
                ASSERT_TRUE (findPatchField (t.object, t.parameter, field))
                    << "control " << n << " slot " << slot << " sends to " << t.object << "/" << t.parameter;

                for (int v : values)
                {
                    std::vector<uint8_t> patch (patchRecordSize, 0);
                    stampPatchHeader (patch.data());
                    b.storeValue (v);
                    uint8_t record[4] { (uint8_t) t.object, (uint8_t) t.parameter, b.getValueMsb(), b.getValueLsb() };
                    applyParameterRecord (patch.data(), record);
                    EXPECT_EQ (readPatchField (patch.data(), field), expectedField (t, v))
                        << "control " << n << " slot " << slot << " value " << v << " to " << t.object << "/" << t.parameter;
                }
                checked.insert ({ n, slot });
            }
        }
    }
    EXPECT_EQ (checked.size(), 89u);   // every widget of every control
}

// What a target is called where the panel's texts name it: the oscillator as the host names
// the object ("OSC2 Square Level"), and the LFO or EG that the parameter belongs to: an
// object's own "LFO" or "EG", its "LFOx" routing, or a global LFO (the one "LFOx" picks) or EG.
struct Naming { std::string oscillator, modulator; };

Naming namingOf (const Target& t)
{
    Naming n;
    if (const char* name = getSynthObjectName (t.object); name != nullptr && std::string (name).rfind ("OSC", 0) == 0)
        n.oscillator = std::string (name).substr (0, 4);

    auto in = [&t] (std::initializer_list<int> firsts, int count)
    {
        for (int first : firsts)
            if (t.parameter >= first && t.parameter < first + count)
                return true;
        return false;
    };
    if (t.object == 0)
        n.modulator = in ({ 4, 72, 76, 80 }, 4) ? "LFOx" : in ({ 12, 20, 28, 36, 44, 88, 96, 104 }, 4) ? "EG" : "";
    else
        n.modulator = in ({ 25, 26, 85, 86, 87, 88 }, 1) ? "LFO"
                    : in ({ 20, 80 }, 1)                  ? "LFOx"
                    : in ({ 5, 10, 11, 12, 13, 14, 70, 71, 72, 75 }, 1) ? "EG" : "";
    return n;
}

// Every text the panel shows for a binding (its name in the value display, the tooltip of its
// widget) names only the oscillator, LFO or EG that the binding addresses. Option items are
// choices, not names of what is edited, and are left out.
TEST (PanelTable, TextsNameTheOscillatorLfoOrEgTheyEdit)
{
    PanelBench panel;
    const std::regex token (R"(\b(OSC[1-3]|LFOx|LFO|EG)[1-4]?\b)");
    int namingTexts = 0;

    for (int n : PanelGrid::controlOrder())
    {
        auto& control = panel[n];
        for (int slot = 0; slot < 5; ++slot)
        {
            auto& b = control.getBinding (slot);
            juce::SettableTooltipClient* widget = b.getSlider();
            if (widget == nullptr)
                widget = b.getComboBox();
            if (widget == nullptr)
                widget = b.getButton();
            if (widget == nullptr)
                continue;

            for (const auto& text : { b.getName(), widget->getTooltip() })
            {
                const auto s = text.toStdString();
                bool names = false;
                for (std::sregex_iterator it (s.begin(), s.end(), token), end; it != end; ++it)
                {
                    names = true;
                    const auto named = (*it)[1].str();
                    for (const auto& t : targetsOf (b))
                    {
                        const auto naming = namingOf (t);
                        EXPECT_EQ (named.rfind ("OSC", 0) == 0 ? naming.oscillator : naming.modulator, named)
                            << "control " << n << " slot " << slot << ": \"" << s << "\" edits " << t.object << "/" << t.parameter;
                    }
                }
                namingTexts += names ? 1 : 0;
            }
        }
    }
    EXPECT_GT (namingTexts, 0);
}

TEST (PanelTable, ObjectControlsAddressEveryModuleOnce)
{
    std::set<int> objects;
    for (int n = 1; n <= 33; ++n)
    {
        const auto& row = getPanelControlSpec (n);
        EXPECT_EQ (row.controlNumber, n);
        EXPECT_NE (getObjectBlockOffset (row.object), -1) << n;
        objects.insert (row.object);
    }
    EXPECT_EQ (objects.size(), 33u);
    EXPECT_EQ (objects.count (30) + objects.count (34), 0u);
    EXPECT_EQ (getPanelControlSpec (30).object, 31);
    EXPECT_EQ (getPanelControlSpec (33).object, 35);
}

TEST (PanelTable, RowsThatDecideBehaviour)
{
    PanelBench panel;
    EXPECT_EQ (panel[3].getBinding (0).getLargeStep(), 100);
    EXPECT_EQ (panel[24].getBinding (0).getLargeStep(), 75);
    EXPECT_EQ (panel[24].getBinding (2).getLargeStep(), 1);
    EXPECT_EQ (panel[53].getBinding (3).getLargeStep(), 75);
    EXPECT_EQ (panel[52].getBinding (0).getDefaultValue(), 4095);
    EXPECT_EQ (panel[51].getBinding (0).getDefaultValue(), 0);
    EXPECT_EQ (panel[46].getBinding (2).getMinimum(), -33);
    EXPECT_EQ (panel[46].getBinding (2).getMaximum(), 33);
    EXPECT_EQ (panel[46].getKnob()->getMaximum(), 4095.0);
    EXPECT_EQ (panel[51].getOptionCombo()->getItemText (0), " ");
    EXPECT_EQ (panel[3].getSecondCombo()->getItemText (0), "LST");   // tracking on the left
    EXPECT_LT (panel[3].getSecondCombo()->getX(), panel[3].getOptionCombo()->getX());
    EXPECT_EQ (panel[17].getOptionCombo(), nullptr);
    for (int n = 34; n <= 38; ++n)
    {
        EXPECT_EQ (panel[n].getBinding (3).getParameterNumber(), n - 34);
        EXPECT_EQ (panel[n].getSelectButton().getTooltip(), "Change Preset");
    }
    for (int n = 1; n <= 56; ++n)
        EXPECT_NE (getPanelControlSpec (n).artwork, nullptr) << n;
}
} // namespace
