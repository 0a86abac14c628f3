#include "JuceAlertPresenter.h"

void JuceAlertPresenter::showAlert (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

void JuceAlertPresenter::confirm (const juce::String& text, std::function<void (bool)> onAnswer)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Please confirm", text, "OK", "Cancel",
                                        nullptr,
                                        juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result)
                                        {
                                            if (onAnswer)
                                                onAnswer (result != 0);
                                        }));
}
