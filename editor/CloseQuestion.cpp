#include "CloseQuestion.h"

namespace
{
juce::String notSaved (const juce::StringArray& unsavedBackups)
{
    return "The received " + unsavedBackups.joinIntoString (" and ") + (unsavedBackups.size() > 1 ? " are not saved." : " is not saved.");
}

juce::String lostUnlessSaved (const juce::StringArray& unsavedBackups)
{
    return juce::String (unsavedBackups.size() > 1 ? "They are" : "It is") + " lost unless saved first.";
}
} // namespace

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
        return notSaved (unsavedBackups) + " Quit anyway? " + lostUnlessSaved (unsavedBackups);
    return {};
}

juce::String CloseQuestion::resetTextFor (bool presetsDiffer, bool transferRunning, const juce::StringArray& unsavedBackups)
{
    juce::String text = presetsDiffer ? "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, and the settings return to their defaults."
                                      : "Reset to the default state? The settings return to their defaults.";
    if (transferRunning)
        text << " A transfer with the Kelvo is still running: what has not arrived or gone out yet is lost.";
    if (! unsavedBackups.isEmpty())
        text << " " << notSaved (unsavedBackups) << " " << lostUnlessSaved (unsavedBackups);
    return text;
}

juce::String CloseQuestion::loadStateTextFor (bool presetsDiffer)
{
    return presetsDiffer ? "Load a saved state? The 50 stored presets and their edits are replaced by the file's, and so are the settings."
                         : juce::String();
}
