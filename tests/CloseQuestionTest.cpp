#include "CloseQuestion.h"

#include <gtest/gtest.h>

TEST (CloseQuestion, NamesEverythingQuittingWouldLose)
{
    // What is unsaved, comma-separated.
    struct Case { bool transfer; const char* unsaved; const char* text; };
    const Case cases[] = {
        { false, "", "" },
        { true, "", "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost." },
        { false, "setup data", "The received setup data is not saved. Quit anyway? It is lost unless saved first." },
        { true, "bulk data,setup data",
          "A transfer with the Kelvo is still running, and the received bulk data and setup data are not saved. "
          "Quit anyway? What has not arrived, gone out or been saved yet is lost." },
        { false, "bulk data,setup data", "The received bulk data and setup data are not saved. Quit anyway? They are lost unless saved first." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CloseQuestion::textFor (c.transfer, juce::StringArray::fromTokens (c.unsaved, ",", "")), c.text)
            << c.transfer << " " << c.unsaved;
}

TEST (CloseQuestion, AResetAlwaysAsksAndNamesWhatItWouldLose)
{
    struct Case { bool presetsDiffer; bool transfer; const char* unsaved; const char* text; };
    const Case cases[] = {
        { false, false, "", "Reset to the default state? The settings return to their defaults." },
        { true, false, "",
          "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, "
          "and the settings return to their defaults." },
        { false, true, "",
          "Reset to the default state? The settings return to their defaults. "
          "A transfer with the Kelvo is still running: what has not arrived or gone out yet is lost." },
        { true, true, "bulk data,setup data",
          "Reset to the default state? The 50 stored presets and their edits are replaced by the factory bank, "
          "and the settings return to their defaults. A transfer with the Kelvo is still running: what has not "
          "arrived or gone out yet is lost. The received bulk data and setup data are not saved. They are lost unless saved first." },
        { false, false, "setup data",
          "Reset to the default state? The settings return to their defaults. The received setup data is not saved. "
          "It is lost unless saved first." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CloseQuestion::resetTextFor (c.presetsDiffer, c.transfer, juce::StringArray::fromTokens (c.unsaved, ",", "")), c.text)
            << c.presetsDiffer << " " << c.transfer << " " << c.unsaved;
}

TEST (CloseQuestion, LoadingAStateAsksOnlyOverPresetsOfTheUsersOwn)
{
    EXPECT_EQ (CloseQuestion::loadStateTextFor (false), "");
    EXPECT_EQ (CloseQuestion::loadStateTextFor (true),
               "Load a saved state? The 50 stored presets and their edits are replaced by the file's, and so are the settings.");
}
