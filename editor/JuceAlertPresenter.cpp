#include "JuceAlertPresenter.h"

namespace
{
// The toolkit's box puts its window on the display as soon as it is built, before its buttons
// are added and it is centred, and each step resizes that window. Under a window manager
// those sizes may be answered after the last one, and the box then shows at a step's size or
// place: text without its buttons, or in the screen's corner. The box gets a window of its own
// once it is whole, with no earlier size left to be answered.
void showWhole (juce::AlertWindow* box, std::function<void (int)> onResult)
{
    box->removeFromDesktop();
    box->addToDesktop (box->getLookAndFeel().getAlertBoxWindowFlags());
    box->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
}

juce::AlertWindow* buildBox (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                             const juce::String& ok, const juce::String& cancel, int buttons)
{
    return juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, text, ok, cancel, {}, icon, buttons, nullptr);
}
} // namespace

void JuceAlertPresenter::showAlert (const juce::String& title, const juce::String& text)
{
    showWhole (buildBox (title, text, juce::MessageBoxIconType::WarningIcon, "OK", {}, 1), [] (int) {});
}

void JuceAlertPresenter::confirm (const juce::String& text, std::function<void (bool)> onAnswer)
{
    showWhole (buildBox ("Please confirm", text, juce::MessageBoxIconType::QuestionIcon, "OK", "Cancel", 2),
               [onAnswer = std::move (onAnswer)] (int result)
               {
                   if (onAnswer)
                       onAnswer (result != 0);
               });
}
