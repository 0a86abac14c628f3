/*
 * The knob of a panel control: a press tells its owner control a knob press begins and switches
 * the linked button on, mouseUp clears the held flag, and a double-click first reloads the value
 * from the patch before the slider's own handling.
 */
#include "CustomSlider.h"

#include "PanelControl.h"

CustomSlider::CustomSlider (juce::Button* button, PanelControl& owner)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      ownerControl (owner),
      linkedButton (button)
{
}

void CustomSlider::mouseDown (const juce::MouseEvent& event)
{
    mouseIsDown = true;

    // Only a first press selects anew; the second press of a double-click finds the control lit.
    if (event.getNumberOfClicks() <= 1)
        ownerControl.knobPressBegins();

    // The toggle is set with notification, so the button's listeners run as if it had been
    // clicked.
    if (linkedButton != nullptr)
        linkedButton->setToggleState (true, juce::sendNotification);

    juce::Slider::mouseDown (event);
}

void CustomSlider::mouseUp (const juce::MouseEvent& event)
{
    mouseIsDown = false;
    juce::Slider::mouseUp (event);
}

void CustomSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    ownerControl.reloadSliderFromPatch (this);

    if (isEnabled())
        juce::Slider::mouseDoubleClick (event);
}

bool CustomSlider::hitTest (int x, int y)
{
    const float r = grabRadius (getWidth(), getHeight());
    // The pixel's centre is measured against the component's centre; for a 40 by 40 knob the
    // radius is 18, so pixel (2, 20) at distance 17.5 is taken and pixel (1, 20) at 18.5 is not.
    return juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (getLocalBounds().toFloat().getCentre()) <= r;
}
