#include "CableRateEditorTest.h"

// The editor in a real window on the display, where a page shows only while its tab is chosen:
// the librarian's request that got no answer is told on the librarian page, naming the slot it
// was made for, whatever the user selected or looked at while it waited.
class UnansweredLibrarianRequestOnScreen : public CableRateEditorTest
{
protected:
    void SetUp() override
    {
        CableRateEditorTest::SetUp();
        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        dispatch();
        ASSERT_TRUE (window->isShowing()) << "the window is not on the display";
    }
};

TEST_F (UnansweredLibrarianRequestOnScreen, ItsLineNamesTheSlotAskedForWhateverIsShownMeanwhile)
{
    struct Row
    {
        const char* what;
        int row;             // selected as the request goes
        int selectedLater;   // selected while it waits, or -1
        int tabShownLater;   // shown while it waits
        const char* onPage;
    };
    const Row rows[] = {
        { "the librarian shown throughout", 2, -1, librarianTab, "No patch arrived from the Kelvo: slot 03 is unchanged." },
        { "another row selected while it waits", 3, 6, librarianTab, "No patch arrived from the Kelvo: slot 04 is unchanged." },
        { "the Edit page shown while it waits", 4, -1, editTab, "No patch arrived from the Kelvo: slot 05 is unchanged." },
        { "the Settings page shown while it waits", 5, -1, settingsTab, "No patch arrived from the Kelvo: slot 06 is unchanged." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        run (2000);
        showTab (librarianTab);
        chooseLibrarian (RecordKind::patch, false);
        clickLibrarianRow (row.row);
        const auto slotsBefore = librarianBank (RecordKind::patch);

        h.answersReturn = false;
        click (librarian->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (500);
        if (row.selectedLater >= 0)
            clickLibrarianRow (row.selectedLater);
        if (row.tabShownLater != librarianTab)
        {
            showTab (row.tabShownLater);
            ASSERT_FALSE (librarian->isShowing());
        }

        const bool said = runUntil ([&] { return librarian->statusLine.getText() == row.onPage; }, 6000);
        EXPECT_TRUE (said) << "the page says \"" << librarian->statusLine.getText() << "\"; the input line: "
                           << recentStatus (0);
        showTab (librarianTab);
        ASSERT_TRUE (librarian->isShowing());
        EXPECT_EQ (librarian->statusLine.getText(), juce::String (row.onPage));
        EXPECT_TRUE (librarianBank (RecordKind::patch) == slotsBefore) << "a slot changed";
        h.answersReturn = true;
    }
}
