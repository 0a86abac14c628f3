#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

// A press or a release where the pointer is, through the window's peer as the mouse delivers
// it, on a component of a window that is on the display. The toolkit asks the display where
// the pointer is as well: it is moved there too. The message loop then runs briefly, so what
// the press set off (focus moving, a field closing) has happened on return.
inline void mouseOnScreen (juce::Component& c, bool down)
{
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto centre = c.getScreenBounds().getCentre();
    juce::Desktop::setMousePosition (centre);
    const juce::ModifierKeys mods (down ? juce::ModifierKeys::leftButtonModifier : 0);
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (centre.toFloat()), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
