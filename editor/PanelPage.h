#pragma once

#include <JuceHeader.h>

class ControlBinding;

// What a panel control may ask of the Edit page. The controls' widgets are children of the
// page, and every value a control sends goes out through the page, which decides the object
// of bindings that do not keep their own and hands the record to the host parameter and the
// synthesizer. The Edit page implements this; tests use a recording page.
//
// Message thread only.
class PanelPage
{
public:
    virtual ~PanelPage() = default;

    // The component that holds every panel widget (the Edit page itself).
    virtual juce::Component& getPanelComponent() = 0;

    // Makes the binding the active one, puts in the page's object and parameter where the
    // binding does not keep its own object, and sends its record to the host parameter and
    // to the synthesizer. The binding's value is already stored when this is called.
    virtual void sendActiveParameter (ControlBinding& binding) = 0;

    // Makes the binding the active one without sending it: the page puts in its object and
    // parameter as a send would (so the value display names the right parameter), nothing
    // goes to the host or the synthesizer. For controls whose select button has no knob
    // value of its own to send (the LFO waveform controls).
    virtual void makeActive (ControlBinding& binding) = 0;

    // An object control was selected: its object becomes the active object and the binding
    // the active binding, the worker is asked to recheck the modified flag and reload the
    // panel, and every lit select button of the per-object and global controls goes off
    // without notification. Only for bindings that keep their own object.
    virtual void selectControl (ControlBinding& binding) = 0;

    // Shows the active binding's name, raw value and value text.
    virtual void updateValueDisplay() = 0;

    // Sets a knob's binding from the stored copy of the current preset (without
    // notification); secondKnob asks for the modulation controls' alternate amount.
    virtual void controlValueFromPatch (ControlBinding& binding, bool secondKnob) = 0;

    // Posts a program change to the synthesizer's program 0..4 through the request slot.
    // False when the post is refused (an editor is open and a request is pending).
    virtual bool postPresetChange (int presetIndex) = 0;
};
