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

TEST_F (RequestBehindEarlierAnswerTest, APresetChosenWhileTheRestOfALostBankComesInSaysWhyAndGoesOnceItIsIn)
{
    const auto program2 = h.sim.presetRam (1);
    ASSERT_FALSE (sameBytes (h.editBuffer(), program2)) << "the test would show nothing";
    loseABankMidAnswer();

    showTab (editTab);
    const auto panelPatch = h.editBuffer();
    const auto programChanges = h.sim.receivedProgramChanges().size();
    alerts->shown.clear();
    click (presetButton (2));
    EXPECT_EQ (alerts->shown, std::vector { stillReceiving }) << "the click waits unseen";
    EXPECT_FALSE (presetButton (2).getToggleState()) << "PRESET 2 lit for a program the panel does not get";
    run (2000);
    EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges) << "the synth changed program";
    EXPECT_TRUE (sameBytes (h.editBuffer(), panelPatch));

    // The rest of the bank in, the line is free: the same click goes, and the panel gets the
    // program's patch within seconds.
    ASSERT_TRUE (runUntil ([&] { return h.link.refusalText (true).isEmpty(); }, 120000)) << h.link.refusalText (true);
    alerts->shown.clear();
    click (presetButton (2));
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == program2; }, 5000)) << recentStatus (0);
    EXPECT_EQ (h.sim.currentProgram(), 1);
    EXPECT_TRUE (presetButton (2).getToggleState());
    EXPECT_EQ (librarian->statusLine.getText(), lostBank) << "the rest was taken into the slots";
}
