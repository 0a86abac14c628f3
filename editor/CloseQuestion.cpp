/*
 * Builds the question texts the Standalone shows before quitting, resetting or loading a state.
 * Local helpers turn an Unsaved into a phrase such as "the received bulk data and the edited patch
 * slot 03" and pick singular or plural wording. The public functions join that phrase with
 * sentences about a running transfer. textFor returns an empty string when there is nothing to
 * ask, and resetTextFor always returns text.
 */
#include "CloseQuestion.h"

namespace
{
bool isPlural (const CloseQuestion::Unsaved& unsaved)
{
    // Backups count by entry but edited slots by editedSlotCount: a single entry "patch slots 03,
    // 12" with a count of 2 is plural, and one backup alone is singular.
    return unsaved.backups.size() + unsaved.editedSlotCount > 1;
}

// "the received bulk data and setup data and the edited patch slot 03"
juce::String whatIsUnsaved (const CloseQuestion::Unsaved& unsaved)
{
    juce::StringArray parts;
    if (! unsaved.backups.isEmpty())
        parts.add ("the received " + unsaved.backups.joinIntoString (" and "));
    if (! unsaved.editedSlots.isEmpty())
        parts.add ("the edited " + unsaved.editedSlots.joinIntoString (" and "));
    // Yields an empty string for an empty Unsaved, so callers test isEmpty before using it.
    return parts.joinIntoString (" and ");
}

juce::String notSaved (const CloseQuestion::Unsaved& unsaved)
{
    const auto what = whatIsUnsaved (unsaved);
    // Only the first letter is raised: "the received setup data" becomes "The received setup data
    // is not saved."
    return what.substring (0, 1).toUpperCase() + what.substring (1) + (isPlural (unsaved) ? " are not saved." : " is not saved.");
}

juce::String lostUnlessSaved (const CloseQuestion::Unsaved& unsaved)
{
    return juce::String (isPlural (unsaved) ? "They are" : "It is") + " lost unless saved first.";
}
} // namespace

juce::String CloseQuestion::textFor (bool transferRunning, const Unsaved& unsaved)
{
    // The combined case must be tested first, or the transfer-only branch would leave the unsaved
    // work out of the question. The phrase stays lower case here because it continues the
    // sentence.
    if (transferRunning && ! unsaved.isEmpty())
        return "A transfer with the Kelvo is still running, and " + whatIsUnsaved (unsaved)
               + (isPlural (unsaved) ? " are not saved." : " is not saved.")
               + " Quit anyway? What has not arrived, gone out or been saved yet is lost.";
    if (transferRunning)
        return "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost.";
    if (! unsaved.isEmpty())
        return notSaved (unsaved) + " Quit anyway? " + lostUnlessSaved (unsaved);
    return {};
}

juce::String CloseQuestion::resetTextFor (bool presetsDiffer, bool transferRunning, const Unsaved& unsaved)
{
    juce::String text = presetsDiffer ? "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, and the settings return to their defaults."
                                      : "Reset to the default state? The settings return to their defaults.";
    // The base sentence is always there; the transfer sentence and then the unsaved sentences are
    // appended after it in that order.
    if (transferRunning)
        text << " A transfer with the Kelvo is still running: what has not arrived or gone out yet is lost.";
    if (! unsaved.isEmpty())
        text << " " << notSaved (unsaved) << " " << lostUnlessSaved (unsaved);
    return text;
}

juce::String CloseQuestion::loadStateTextFor (bool presetsDiffer)
{
    return presetsDiffer ? "Load a saved state? The 50 stored presets and their edits are replaced by the file's, and so are the settings."
                         : juce::String();
}
