#pragma once

#include <JuceHeader.h>

class PanelControl;

// The rotary knob of a panel control. Grabbing it presses the control's select button (so
// the control becomes the selected one and, for the per-object controls, its value is sent);
// a double-click returns the knob to the stored preset's value and sends it.
class CustomSlider : public juce::Slider
{
public:
    CustomSlider (juce::Button* linkedButton, PanelControl& ownerControl);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    bool isMouseButtonHeld() const noexcept { return mouseIsDown; }

    // Only the round knob (and two pixels around it) takes the mouse: where two knobs' squares
    // meet at a corner (the modulation controls' pair on small windows), each keeps its own clicks.
    bool hitTest (int x, int y) override;
    static float grabRadius (int width, int height) noexcept { return (float) juce::jmin (width, height) / 2.0f - 2.0f; }

private:
    PanelControl& ownerControl;
    juce::Button* linkedButton;
    bool mouseIsDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
