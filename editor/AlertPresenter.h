#pragma once

#include <JuceHeader.h>

#include <functional>

// Where the pages' alert boxes go. The real presenter opens JUCE's asynchronous alert
// window (warning icon, one "OK" button) and returns at once; tests record what was shown.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;

    // Asks before something that cannot be undone: OK or Cancel. Returns at once; onAnswer
    // runs later on the message thread, true for OK. The page that asked may be gone by then.
    virtual void confirm (const juce::String& text, std::function<void (bool)> onAnswer) = 0;
};
