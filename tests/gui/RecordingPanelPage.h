/*
 * Each page call that a PanelControl makes is logged as an Entry in `calls`, in order, so tests
 * can read back what the controls asked for; PanelBench builds every control on this page, lays
 * them out on its component and destroys them in reverse build order.
 */
#pragma once

#include "ControlBinding.h"
#include "PanelControl.h"
#include "PanelGrid.h"
#include "PanelPage.h"

#include <map>
#include <memory>
#include <vector>

// A stand-in for the Edit page: a plain component that holds the panel widgets and records
// what the controls ask of it.
struct RecordingPanelPage : PanelPage
{
    enum class Call { send, makeActive, select, updateDisplay, reloadFromPatch, presetChange };

    struct Entry
    {
        Call call;
        int control = 0;
        int slot = -1;
        int value = 0;
        int object = 0;
        int parameter = 0;
        bool secondKnob = false;
    };

    juce::Component component;
    std::vector<Entry> calls;
    ControlBinding* activeBinding = nullptr;
    bool acceptPresetChanges = true;
    // What controlValueFromPatch finds in the stored preset, by control number.
    std::map<int, int> storedValues;

    juce::Component& getPanelComponent() override { return component; }

    void sendActiveParameter (ControlBinding& b) override
    {
        activeBinding = &b;
        record (Call::send, &b);
    }

    void makeActive (ControlBinding& b) override
    {
        activeBinding = &b;
        record (Call::makeActive, &b);
    }

    void selectControl (ControlBinding& b) override
    {
        activeBinding = &b;
        record (Call::select, &b);
    }

    void updateValueDisplay() override { record (Call::updateDisplay, nullptr); }

    void controlValueFromPatch (ControlBinding& b, bool secondKnob) override
    {
        auto it = storedValues.find (b.getControlNumber());
        if (it != storedValues.end())
            b.setValue (it->second);
        // The entry is recorded after setValue, so its value is the stored one when the control
        // number is in storedValues; the returned reference lets secondKnob be set on that entry.
        record (Call::reloadFromPatch, &b).secondKnob = secondKnob;
    }

    bool postPresetChange (int presetIndex) override
    {
        Entry e { Call::presetChange };
        e.value = presetIndex;
        // For presetChange entries, value holds the preset index and secondKnob marks a refused
        // change.
        e.secondKnob = ! acceptPresetChanges;
        calls.push_back (e);
        return acceptPresetChanges;
    }

    std::vector<Entry> callsOf (Call kind) const
    {
        std::vector<Entry> out;
        for (const auto& e : calls)
            if (e.call == kind)
                out.push_back (e);
        return out;
    }

    // With a null binding only the call kind is set, so control stays 0 and slot -1; the reference
    // is to calls.back() and is invalidated by the next push_back.
    Entry& record (Call call, const ControlBinding* b)
    {
        Entry e { call };
        if (b != nullptr)
        {
            e.control = b->getControlNumber();
            e.slot = b->getSlotIndex();
            e.value = b->getValue();
            e.object = b->getObjectNumber();
            e.parameter = b->getParameterNumber();
        }
        calls.push_back (e);
        return calls.back();
    }
};

// All 56 controls on a recording page, built in the page's order and laid out on its grid.
struct PanelBench
{
    RecordingPanelPage page;
    std::map<int, std::unique_ptr<PanelControl>> controls;

    explicit PanelBench (int width = 1000, int height = 1000)
    {
        page.component.setSize (width, height);
        // Controls are keyed by number, so a number repeated in controlOrder would replace the
        // earlier control.
        for (int n : PanelGrid::controlOrder())
            controls[n] = std::make_unique<PanelControl> (page, n, PanelGrid::controlBounds (n));
        layout();
    }

    ~PanelBench()
    {
        // The page deletes its controls last one first.
        const auto& order = PanelGrid::controlOrder();
        // Erasing in controlOrder's reverse matters because the map's own destruction would go by
        // key order instead.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            controls.erase (*it);
    }

    void layout()
    {
        // A 10-pixel margin: a 1000 x 1000 page gives a 980 x 980 area at (10, 10).
        const auto area = page.component.getLocalBounds().reduced (10);
        for (auto& [n, c] : controls)
            c->layout (area);
    }

    // map::at throws std::out_of_range for a control number the bench did not build.
    PanelControl& operator[] (int n) { return *controls.at (n); }
};
