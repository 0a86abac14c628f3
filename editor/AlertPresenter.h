#pragma once

#include <JuceHeader.h>

// Where the pages' alert boxes go. The real presenter opens JUCE's asynchronous alert
// window (warning icon, one "OK" button) and returns at once; tests record what was shown.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;
};
