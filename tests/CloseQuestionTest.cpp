/*
 * Checks the exact sentences CloseQuestion builds for three questions: quitting, resetting and
 * loading a saved state. Each test holds a table of inputs with the whole expected text, so any
 * change of wording, order or grammar shows up as a failing case. The helper in the anonymous
 * namespace turns short comma- and semicolon-separated strings into an Unsaved value, so each case
 * stays on one line. Together the cases show how the text changes for one item against several,
 * and for a transfer with and without unsaved data.
 */
#include "CloseQuestion.h"

#include <gtest/gtest.h>

namespace
{
// Received backups, comma-separated; edited slots, one entry per kind, semicolon-separated;
// `slots` counts the slots.
CloseQuestion::Unsaved unsaved (const char* backups, const char* editedSlots = "", int slots = 0)
{
    // The three fields are filled from the arguments alone, so each case describes its unsaved
    // work completely.
    CloseQuestion::Unsaved u;
    u.backups = juce::StringArray::fromTokens (backups, ",", "");
    u.editedSlots = juce::StringArray::fromTokens (editedSlots, ";", "");
    // The count is passed apart from the entries because one entry can name a range: "patch slots
    // 03 to 05;pattern slot 02" is two entries but four slots, three plus one.
    u.editedSlotCount = slots;
    return u;
}
} // namespace

// When nothing is at stake the text is empty. One item reads "is … It is lost" and several read
// "are … They are lost". A running transfer is joined to the unsaved items with "and", and the
// closing sentence then covers arrival, sending and saving together.
TEST (CloseQuestion, NamesEverythingQuittingWouldLose)
{
    struct Case { bool transfer; CloseQuestion::Unsaved unsaved; const char* text; };
    const Case cases[] = {
        { false, unsaved (""), "" },
        { true, unsaved (""), "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost." },
        { false, unsaved ("setup data"), "The received setup data is not saved. Quit anyway? It is lost unless saved first." },
        { true, unsaved ("bulk data,setup data"),
          "A transfer with the Kelvo is still running, and the received bulk data and setup data are not saved. "
          "Quit anyway? What has not arrived, gone out or been saved yet is lost." },
        { false, unsaved ("bulk data,setup data"), "The received bulk data and setup data are not saved. Quit anyway? They are lost unless saved first." },
        { false, unsaved ("", "patch slot 03", 1), "The edited patch slot 03 is not saved. Quit anyway? It is lost unless saved first." },
        { false, unsaved ("", "patch slots 03 to 05;pattern slot 02", 4),
          "The edited patch slots 03 to 05 and pattern slot 02 are not saved. Quit anyway? They are lost unless saved first." },
        { true, unsaved ("setup data", "sequence slot 08", 1),
          "A transfer with the Kelvo is still running, and the received setup data and the edited sequence slot 08 are not saved. "
          "Quit anyway? What has not arrived, gone out or been saved yet is lost." },
    };
    // Each failure is labelled with its expected sentence, so a failing row of the table can be
    // told apart.
    for (const auto& c : cases)
        EXPECT_EQ (CloseQuestion::textFor (c.transfer, c.unsaved), c.text) << c.text;
}

// Unlike quitting, a reset always has a text, even with nothing unsaved. The presets clause is
// added only when presetsDiffer is true. The transfer sentence comes before the unsaved-data
// sentences.
TEST (CloseQuestion, AResetAlwaysAsksAndNamesWhatItWouldLose)
{
    struct Case { bool presetsDiffer; bool transfer; CloseQuestion::Unsaved unsaved; const char* text; };
    const Case cases[] = {
        { false, false, unsaved (""), "Reset to the default state? The settings return to their defaults." },
        { true, false, unsaved (""),
          "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, "
          "and the settings return to their defaults." },
        { false, true, unsaved (""),
          "Reset to the default state? The settings return to their defaults. "
          "A transfer with the Kelvo is still running: what has not arrived or gone out yet is lost." },
        { true, true, unsaved ("bulk data,setup data"),
          "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, "
          "and the settings return to their defaults. A transfer with the Kelvo is still running: what has not "
          "arrived or gone out yet is lost. The received bulk data and setup data are not saved. They are lost unless saved first." },
        { false, false, unsaved ("setup data"),
          "Reset to the default state? The settings return to their defaults. The received setup data is not saved. "
          "It is lost unless saved first." },
        { false, false, unsaved ("", "patch slot 12", 1),
          "Reset to the default state? The settings return to their defaults. The edited patch slot 12 is not saved. "
          "It is lost unless saved first." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CloseQuestion::resetTextFor (c.presetsDiffer, c.transfer, c.unsaved), c.text) << c.text;
}

// With false the text is empty, the case the test's name treats as asking nothing. With true it
// warns that the file replaces both the presets and the settings.
TEST (CloseQuestion, LoadingAStateAsksOnlyOverPresetsOfTheUsersOwn)
{
    EXPECT_EQ (CloseQuestion::loadStateTextFor (false), "");
    EXPECT_EQ (CloseQuestion::loadStateTextFor (true),
               "Load a saved state? The 50 stored presets and their edits are replaced by the file's, and so are the settings.");
}
