#pragma once

#include "AlertPresenter.h"

// JUCE's asynchronous alert windows: a warning with the title and text and one "OK" button, or
// a question with "OK" and "Cancel". They return at once; the alerts use the toolkit's default
// look, never the editor's.
class JuceAlertPresenter final : public AlertPresenter
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override;
    void confirm (const juce::String& text, std::function<void (bool)> onAnswer) override;
};
