#include "CableRateEditorTest.h"
#include "MIDIDeviceListBox.h"

// What becomes of the librarian's requests when answers are cut or come back late, as a user
// meets it: the input deselected and selected again on the Settings page while the synth goes
// on answering, at the cable's rate.
class LibrarianAnswerTest : public CableRateEditorTest
{
protected:
    // A click on the chosen input on the Settings page: deselected, or selected again.
    void toggleInput()
    {
        showTab (settingsTab);
        h.link.getInputListBox()->selectRowsBasedOnModifierKeys (0, {}, true);
        showTab (librarianTab);
    }

    juce::String pageSays() const { return librarian->statusLine.getText(); }
};

// Patterns, Bank, FLASH bank 1: the input deselected 0.5 s after "Request patterns" and selected
// again at 4 s; the user asks again at 4.4 s, while the rest of the first answer still comes.
// The bank that lands is the one asked for last, and nothing is left said on the page.
TEST_F (LibrarianAnswerTest, APatternBankAskedAgainAfterTheInputWasOffLandsInTheSlots)
{
    showTab (librarianTab);
    chooseLibrarian (RecordKind::pattern, true, 2);
    const auto& expected = h.sim.patternBank (1);
    ASSERT_FALSE (sameBytes (librarianBank (RecordKind::pattern), expected));

    click (librarian->requestButton);
    run (500);
    toggleInput();
    ASSERT_FALSE (h.link.inputOpened.load());
    run (3500);
    toggleInput();
    ASSERT_TRUE (h.link.inputOpened.load());
    run (400);
    alerts->shown.clear();
    click (librarian->requestButton);
    ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;

    EXPECT_TRUE (runUntil ([&] { return librarianBank (RecordKind::pattern) == expected; }, 30000))
        << "the slots hold another bank; the page says \"" << pageSays() << "\", the input line: " << recentStatus (0);
    run (2000);
    EXPECT_EQ (pageSays(), "");
}

// A damaged answer to the page's request is said on the page, which keeps saying it, and the
// slots keep what they held.
TEST_F (LibrarianAnswerTest, ADamagedAnswerIsSaidOnThePageAndTheSlotsStay)
{
    using Fault = KelvoSim::Fault;
    struct Case
    {
        const char* what;
        RecordKind kind;
        bool bank;
        Fault fault;
        uint32_t offAt, offFor; // the input deselected after the click, and for how long; 0: never
        int selectedLater;      // the row selected while the answer comes, or -1
        const char* said;
    };
    const Case cases[] = {
        { "Request patch, the input off and on within 0.5 s", RecordKind::patch, false, Fault::none, 300, 400, -1,
          "The patch from the Kelvo arrived damaged: slot 03 is unchanged." },
        { "Request patch, its checksum wrong", RecordKind::patch, false, Fault::badCrc, 0, 0, -1,
          "The patch from the Kelvo arrived damaged: slot 03 is unchanged." },
        // The slot asked for, as when no answer comes at all, not the one selected now.
        { "Request patch, its checksum wrong, row 08 selected meanwhile", RecordKind::patch, false, Fault::badCrc, 0, 0, 7,
          "The patch from the Kelvo arrived damaged: slot 03 is unchanged." },
        { "Request patterns, the input off for 1 s at 2 s", RecordKind::pattern, true, Fault::none, 2000, 1000, -1,
          "The pattern bank from the Kelvo arrived damaged: the 8 pattern slots are unchanged." },
    };
    showTab (librarianTab);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chooseLibrarian (c.kind, c.bank);
        if (! c.bank)
            clickLibrarianRow (2);
        run (3000);
        const auto before = librarianBank (c.kind);
        h.sim.armFault (c.fault);

        click (librarian->requestButton);
        if (c.selectedLater >= 0)
        {
            run (200);
            clickLibrarianRow (c.selectedLater);
        }
        if (c.offAt > 0)
        {
            run (c.offAt);
            toggleInput();
            run (c.offFor);
            toggleInput();
        }
        EXPECT_TRUE (runUntil ([&] { return pageSays() == c.said; }, 15000))
            << "the page says \"" << pageSays() << "\", the input line: " << recentStatus (0);
        run (6000);
        EXPECT_EQ (pageSays(), juce::String (c.said)) << "not kept";
        EXPECT_TRUE (sameBytes (librarianBank (c.kind), before)) << "the slots changed";
    }
}
