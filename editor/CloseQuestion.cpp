#include "CloseQuestion.h"

juce::String CloseQuestion::textFor (bool transferRunning, const juce::String& unsavedBackups)
{
    const bool unsaved = unsavedBackups.isNotEmpty();
    const bool both = unsavedBackups.contains (" and ");
    const juce::String isNot = both ? " are not saved." : " is not saved.";
    if (transferRunning && unsaved)
        return "A transfer with the Kelvo is still running, and the received " + unsavedBackups
               + isNot + " Quit anyway? What has not arrived, gone out or been saved yet is lost.";
    if (transferRunning)
        return "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost.";
    if (unsaved)
        return "The received " + unsavedBackups + isNot + " Quit anyway? " + (both ? "They are" : "It is") + " lost unless saved first.";
    return {};
}
