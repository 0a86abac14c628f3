#include "JuceAlertPresenter.h"

void JuceAlertPresenter::showAlert (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}
