#include "CloseQuestion.h"

juce::String CloseQuestion::textFor (bool transferRunning, const juce::StringArray& unsavedBackups)
{
    const bool unsaved = ! unsavedBackups.isEmpty();
    const bool both = unsavedBackups.size() > 1;
    const auto what = unsavedBackups.joinIntoString (" and ");
    const juce::String isNot = both ? " are not saved." : " is not saved.";
    if (transferRunning && unsaved)
        return "A transfer with the Kelvo is still running, and the received " + what
               + isNot + " Quit anyway? What has not arrived, gone out or been saved yet is lost.";
    if (transferRunning)
        return "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost.";
    if (unsaved)
        return "The received " + what + isNot + " Quit anyway? " + (both ? "They are" : "It is") + " lost unless saved first.";
    return {};
}
