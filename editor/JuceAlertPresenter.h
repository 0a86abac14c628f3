#pragma once

#include "AlertPresenter.h"

// JUCE's asynchronous alert window: warning icon, the title and text, one "OK" button. It
// returns at once; the alert uses the toolkit's default look, never the editor's.
class JuceAlertPresenter final : public AlertPresenter
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override;
    void confirm (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer) override;
};
