/*
 * For each of three record kinds, the test stores a new item in librarian row 1, sends it to the
 * destination chosen for that kind, and waits until the simulated synth logs a stored transfer
 * with the matching command. It then requests from that same destination into row 5 and checks
 * that the bytes and the row's label match what was sent. For the patch row, a PRESET press on the
 * Edit page first loads the sent patch into the edit buffer, before the request is made. Each wait
 * compares against a count taken before the click, so only new transfers end it.
 */
#include "CableRateEditorTest.h"
#include "PatchRecord.h"

// What the librarian sends to one location of the synth is what the synth gives back from
// there: read back the way a user would check it, at the cable's rate.
using SentItemsReadBack = CableRateEditorTest;

namespace
{
// Counts over the sim's whole transfer history, so a caller compares against a count taken
// earlier. With stored false it counts refused transfers, which the failure message reports.
int sentTransfersOf (const KelvoSim& sim, uint8_t command, bool stored)
{
    int n = 0;
    for (const auto& t : sim.receivedTransfers())
        n += t.command == command && t.stored == stored ? 1 : 0;
    return n;
}
} // namespace

TEST_F (SentItemsReadBack, ASingleItemSentFromTheLibrarianComesBackFromTheSynth)
{
    struct Case
    {
        RecordKind kind;
        int destinationId;
        const char* destination;
        int presetButton; // chosen on the Edit page before the request; 0 none
        uint8_t command;
        SimRecord::Kind simKind;
    };
    const Case cases[] {
        { RecordKind::patch, 4, "Preset RAM: 4", 4, 50, SimRecord::Kind::patch },
        { RecordKind::pattern, 3, "Location: C", 0, 55, SimRecord::Kind::pattern },
        { RecordKind::sequence, 1, "Current RAM", 0, 60, SimRecord::Kind::sequence },
    };
    // Pre-incremented at each make, so the three cases use seeds 501, 502 and 503.
    uint32_t seed = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        showTab (librarianTab);
        chooseLibrarian (c.kind, false, c.destinationId);
        ASSERT_EQ (librarian->destinationCombo.getText(), c.destination);
        const auto sent = SimRecord::make (c.simKind, "Sent Item", ++seed);
        librarian->getSlots().store (c.kind, 1, sent.data());
        clickLibrarianRow (1);

        // Taken before the send so that a stored transfer from an earlier case cannot end the wait
        // below.
        const int storedBefore = sentTransfersOf (h.sim, c.command, true);
        click (librarian->sendButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        ASSERT_TRUE (runUntil ([&] { return sentTransfersOf (h.sim, c.command, true) > storedBefore; }, 60000))
            << "the synth did not take the item; refused: " << sentTransfersOf (h.sim, c.command, false);
        run (500);

        // Only the patch row has a button (4). The edit buffer must then equal the sent patch, and
        // the librarian tab is shown again because the request is clicked there.
        if (c.presetButton > 0)
        {
            showTab (editTab);
            click (presetButton (c.presetButton));
            ASSERT_TRUE (runUntil ([&] { return h.editBuffer() == sent; }, 10000))
                << "PRESET " << c.presetButton << " brought " << sameBytes (h.editBuffer(), sent).message();
            showTab (librarianTab);
        }

        clickLibrarianRow (5);
        click (librarian->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_TRUE (runUntil ([&] { return librarianSlot (c.kind, 5) == sent; }, 60000))
            << "the request brought " << sameBytes (librarianSlot (c.kind, 5), sent).message();
        // Row 5 is labelled "[06]", one above its index, with the name padded to a fixed width.
        EXPECT_EQ (librarian->loadSaveRows[5]->text, "[06] Sent Item       ");
    }
}
