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
