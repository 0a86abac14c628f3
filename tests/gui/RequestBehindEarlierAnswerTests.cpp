#include "CableRateEditorTest.h"
#include "MIDIDeviceListBox.h"
#include "RequestRefusal.h"

// A bank's answer lost while the input was deselected is said lost; but the synth goes on
// sending the rest of it, and with the input chosen again that rest fills the cable for a
// minute. A request that expects an answer would wait behind it unseen: the page says so at
// the click, and once the rest is in the same click goes through.
class RequestBehindEarlierAnswerTest : public CableRateEditorTest
{
protected:
    // A click on the chosen input on the Settings page: deselected, or chosen again.
    void toggleInput()
    {
        showTab (settingsTab);
        h.link.getInputListBox()->selectRowsBasedOnModifierKeys (0, {}, true);
    }

    // "Request patches" whose answer starts, the input deselected mid-answer until the page
    // says the bank was lost, then chosen again while the synth still sends the rest.
    void loseABankMidAnswer()
    {
        showTab (librarianTab);
        chooseLibrarian (RecordKind::patch, true);
        const auto bankPackets = packetsReceived (51);
        click (librarian->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        ASSERT_TRUE (runUntil ([&] { return packetsReceived (51) > bankPackets + 5; }, 10000)) << "the bank never started";
        toggleInput();
        ASSERT_FALSE (h.link.inputOpened.load());
        showTab (librarianTab);
        ASSERT_TRUE (runUntil ([&] { return librarian->statusLine.getText() == lostBank; }, 10000))
            << "the page said: " << librarian->statusLine.getText();
        toggleInput();
        ASSERT_TRUE (h.link.inputOpened.load());
        run (1000);
        ASSERT_TRUE (packetsReceived (51) > bankPackets + 10) << "no rest of the bank came in";
    }

    const juce::String lostBank { "No patch bank arrived from the Kelvo: the 50 patch slots are unchanged." };
    const std::pair<juce::String, juce::String> stillReceiving { RequestRefusal::title,
                                                                 "Still receiving the reply to the last request" };
};

// Each click of the Edit page that asks the synth for its patch, while the rest of a lost bank
// still comes in: refused with the reason, nothing sent, nothing changed; once the rest is in,
// the same click goes and the panel gets the synth's patch within seconds.
TEST_F (RequestBehindEarlierAnswerTest, AClickWhileTheRestOfALostBankComesInSaysWhyAndGoesOnceItIsIn)
{
    struct Row
    {
        const char* what;
        juce::Button& button;
        // Just before the click that goes: the patch the panel is then to get.
        std::function<Bytes()> synthPatch;
    };
    const Row rows[] = {
        { "PRESET 2", presetButton (2), [this] { return h.sim.presetRam (1); } },
        { "Request", edit->getRequestButton(), [this]
          {
              // Changed on the synth, so the panel has something to take.
              const auto changed = freshPatch ("Changed on synth", 71);
              EXPECT_TRUE (h.sim.setCurrentPatch (changed));
              return changed;
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        loseABankMidAnswer();

        showTab (editTab);
        const auto panelPatch = h.editBuffer();
        const auto lights = presetButton (2).getToggleState();
        const auto programChanges = h.sim.receivedProgramChanges().size();
        const auto patchRequests = h.sentSysExWithCommand (20).size();
        alerts->shown.clear();
        click (row.button);
        EXPECT_EQ (alerts->shown, std::vector { stillReceiving }) << "the click waits unseen";
        run (2000);
        EXPECT_EQ (presetButton (2).getToggleState(), lights) << "a PRESET lit for a program the panel does not get";
        EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges) << "the synth changed program";
        EXPECT_EQ (h.sentSysExWithCommand (20).size(), patchRequests) << "the synth was asked";
        EXPECT_TRUE (sameBytes (h.editBuffer(), panelPatch));

        // The rest in, the line is free: the same click goes.
        ASSERT_TRUE (runUntil ([&] { return h.link.refusalText (true).isEmpty(); }, 120000)) << h.link.refusalText (true);
        const auto synthPatch = row.synthPatch();
        ASSERT_FALSE (sameBytes (h.editBuffer(), synthPatch)) << "the row would show nothing";
        alerts->shown.clear();
        click (row.button);
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == synthPatch; }, 5000)) << recentStatus (0);
        EXPECT_EQ (h.sim.currentProgram(), 1);
        EXPECT_TRUE (presetButton (2).getToggleState());
        EXPECT_EQ (librarian->statusLine.getText(), lostBank) << "the rest was taken into the slots";
    }
}

// The return cable pulled while the rest still comes in: what was gathered never completes, and
// must not hold the link for good. Once the input has been quiet for the reply wait, a click goes
// out and, unanswered, says so.
TEST_F (RequestBehindEarlierAnswerTest, ARestCutOffMidWayHoldsNothingOnceTheInputIsQuiet)
{
    loseABankMidAnswer();
    h.cutReturnCable();
    run (MIDIProcessor::replyTimeoutMs + 1000);

    showTab (editTab);
    const auto patchRequests = h.sentSysExWithCommand (20).size();
    h.statusHistory[0].clear();
    alerts->shown.clear();
    click (edit->getRequestButton());
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    EXPECT_TRUE (runUntil ([&] { return h.statusHistory[0].contains ("No answer from the synthesizer: patch not taken"); }, 6000))
        << recentStatus (0);
    EXPECT_EQ (h.sentSysExWithCommand (20).size(), patchRequests + 1) << "the request did not go out";
}
