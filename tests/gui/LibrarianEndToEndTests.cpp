/*
 * Drives the librarian page end to end against the simulator behind the fixture's link. Each test
 * clicks the page's buttons, lets the harness settle and tick until the work is sent, answered,
 * parsed and handed to the page, and then compares slot bytes with what the simulator holds or has
 * received. The constructor connects the link, so every test starts with the link up. Dialogs and
 * alerts are scripted: an answer is queued before a click, and the asked and shown lists are read
 * after it.
 */
#include "LibrarianPageFixture.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"
#include "TempFolder.h"

#include <algorithm>

namespace
{
using Bytes = std::vector<uint8_t>;
// The three record kinds that the per-kind tests loop over, in this order.
constexpr RecordKind kinds[] { RecordKind::patch, RecordKind::pattern, RecordKind::sequence };

// Reads the whole file into a byte vector, so that it can be compared with slot or bank bytes
// through EXPECT_EQ.
Bytes fileBytes (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    // The block's data is copied out by range, because the block is a local and is gone once the
    // function returns.
    const auto* p = static_cast<const uint8_t*> (m.getData());
    return { p, p + m.getSize() };
}
} // namespace

class LibrarianEndToEnd : public LibrarianPageTest
{
protected:
    // Connecting here lets requests and sends reach the simulator without a connect step in each
    // test.
    LibrarianEndToEnd() { h.connect(); }

    const Bytes& simCurrent (RecordKind kind)
    {
        // Patch and pattern are tested for, and any other kind falls through to the sequence.
        return kind == RecordKind::patch ? h.sim.currentPatch()
             : kind == RecordKind::pattern ? h.sim.currentPattern() : h.sim.currentSequence();
    }

    const Bytes& simBank (RecordKind kind, int b)
    {
        // b is the bank number the simulator uses. A destination combo id of 2 is bank 1, so the
        // tests pass the combo id less one.
        return kind == RecordKind::patch ? h.sim.patchBank (b)
             : kind == RecordKind::pattern ? h.sim.patternBank (b) : h.sim.sequenceBank (b);
    }

    // The button's work run to its end: sent, answered, parsed and handed to the page.
    void run (juce::Button& b)
    {
        click (b);
        // Settling lets the request and its answer pass between link and simulator. The tick after
        // it hands the result to the page, so the slots are up to date when run() returns.
        h.settle();
        h.tick();
    }

    // Gives every slot of the kind a distinct record named "Slot 1", "Slot 2" and so on, with seed
    // plus index as its seed byte. With seed 40, slot index 2 holds "Slot 3" built from seed 42,
    // so a record that lands in the wrong slot shows as a mismatch.
    void fillSlots (RecordKind kind, uint8_t seed)
    {
        for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
            page->getSlots().store (kind, i, record (kind, ("Slot " + std::to_string (i + 1)).c_str(), (uint8_t) (seed + i)).data());
    }
};

// For each kind, fetches the current item into row 02 and then FLASH bank 1 into the slots. It
// checks the bytes, the row text and the name editor.
TEST_F (LibrarianEndToEnd, RequestOneItemAndOneBankOfEveryKind)
{
    for (auto kind : kinds)
    {
        SCOPED_TRACE ((int) kind);
        click (modeButton (kind));
        click (page->singleButton);
        // Row index 1 is shown as "[02]", and the single request fills it.
        clickRow (*page->loadSaveList, 1);
        run (page->requestButton);
        EXPECT_EQ (slot (kind, 1), simCurrent (kind));
        // The row text is the one-based slot number in two digits, then the name read out of the
        // record's bytes.
        EXPECT_EQ (rowText (1), "[02] " + juce::String (readPatchName (simCurrent (kind).data())));
        EXPECT_EQ (page->nameEditor.getText(), juce::String (readPatchName (simCurrent (kind).data())));

        click (page->bankButton);
        page->destinationCombo.setSelectedId (2, juce::sendNotificationSync); // "FLASH bank: 1"
        run (page->requestButton);
        EXPECT_EQ (bank (kind), simBank (kind, 1));
        // Row "[08]" takes its name from offset 7 × recordSize in the simulator's bank. This
        // checks that the bank arrived whole and in order, not just its first record.
        EXPECT_EQ (rowText (7), "[08] " + juce::String (readPatchName (simBank (kind, 1).data() + 7 * recordSize (kind))));
    }
}

// For each kind, sends slot 03 alone and then the whole bank. It checks each transfer's header
// fields and that the simulator stored exactly the slot bytes.
TEST_F (LibrarianEndToEnd, SendOneItemAndOneBankOfEveryKindByteForByte)
{
    // singleItem is the destination combo id for the single send and singleX2 the x2 its header
    // must carry. bankItem is the combo id for the bank, whose x1 is bankItem - 1. single and
    // banks are the command bytes expected.
    const struct { RecordKind kind; int singleItem, singleX2; int bankItem; uint8_t single, banks; } table[] {
        { RecordKind::patch, 3, 2, 10, 50, 51 },     // "Preset RAM: 3", "FLASH bank: 9"
        { RecordKind::pattern, 15, 14, 7, 55, 56 },  // "Location: O", "FLASH bank: 6"
        { RecordKind::sequence, 1, 0, 2, 60, 61 },   // "Current RAM", "FLASH bank: 1"
    };
    for (auto& row : table)
    {
        SCOPED_TRACE ((int) row.kind);
        // The seed is 10 × kind + 1, so each kind gets different bytes and a record sent under the
        // wrong kind cannot match.
        fillSlots (row.kind, (uint8_t) (10 * (int) row.kind + 1));
        click (modeButton (row.kind));
        click (page->singleButton);
        clickRow (*page->loadSaveList, 2);
        page->destinationCombo.setSelectedId (row.singleItem, juce::sendNotificationSync);
        run (page->sendButton);

        // The test stops for this kind if nothing arrived, since back() on an empty list is
        // undefined.
        ASSERT_FALSE (h.sim.receivedTransfers().empty());
        auto t = h.sim.receivedTransfers().back();
        EXPECT_EQ (t.command, row.single);
        EXPECT_EQ (t.x1, 126);
        EXPECT_EQ (t.x2, row.singleX2);
        EXPECT_EQ (t.x3, 0);
        // All three flags must hold: the checksum and length were right, and the simulator stored
        // the record.
        EXPECT_TRUE (t.crcOk && t.lengthOk && t.stored);
        // Where a single record lands depends on its kind: preset RAM at x2 for a patch, the
        // pattern location at x2 for a pattern, and the current sequence for a sequence.
        EXPECT_EQ (row.kind == RecordKind::patch     ? h.sim.presetRam (row.singleX2)
                   : row.kind == RecordKind::pattern ? h.sim.patternAt (row.singleX2)
                                                     : h.sim.currentSequence(),
                   slot (row.kind, 2));

        click (page->bankButton);
        page->destinationCombo.setSelectedId (row.bankItem, juce::sendNotificationSync);
        run (page->sendButton);
        t = h.sim.receivedTransfers().back();
        EXPECT_EQ (t.command, row.banks);
        // The header's bank number is the combo id less one. The patch row's id 10 becomes bank 9.
        EXPECT_EQ (t.x1, row.bankItem - 1);
        EXPECT_EQ (t.x2, 0);
        EXPECT_TRUE (t.crcOk && t.lengthOk && t.stored);
        EXPECT_EQ (simBank (row.kind, row.bankItem - 1), bank (row.kind));
    }
}

// Records arriving for a kind other than the one shown go into that kind's slots, at the row last
// chosen in its mode. The shown rows, name and current row do not change.
TEST_F (LibrarianEndToEnd, ARecordOfAnotherKindGoesToItsOwnSlotsAndLeavesTheShownNamesAlone)
{
    // Patterns: row 04 was last chosen in pattern mode.
    click (page->patternButton);
    clickRow (*page->loadSaveList, 3);
    click (page->patchesButton);
    // Patch slot 06 gets a known record, "Mine", so that any overwrite of it would show.
    page->getSlots().store (RecordKind::patch, 5, record (RecordKind::patch, "Mine", 1).data());
    clickRow (*page->loadSaveList, 5);
    const auto mine = slot (RecordKind::patch, 5);
    const auto rowsBefore = rowText (5);

    // h.request asks through the link directly, not through the page's button, so the pattern
    // arrives while patch mode is shown.
    h.request (RequestKind::requestPattern);
    EXPECT_EQ (slot (RecordKind::pattern, 3), h.sim.currentPattern());
    h.request (RequestKind::requestSequenceBank, { 1 });
    EXPECT_EQ (bank (RecordKind::sequence), h.sim.sequenceBank (1));
    // Pending page updates run before the shown state is checked.
    pump();

    EXPECT_EQ (slot (RecordKind::patch, 5), mine);
    EXPECT_EQ (rowText (5), rowsBefore);
    // The name editor pads the name to 16 characters: "Mine" plus 12 spaces.
    EXPECT_EQ (page->nameEditor.getText(), "Mine            ");
    EXPECT_EQ (page->getCurrentRow(), 5);

    click (page->patternButton);
    // Switching back to pattern mode restores the row last chosen there, row 04.
    EXPECT_EQ (page->getCurrentRow(), 3);
    EXPECT_EQ (rowText (3), "[04] " + juce::String (readPatchName (h.sim.currentPattern().data())));

    // And a patch arriving in pattern mode goes to patch slot 06, the patch row last chosen.
    const auto patternRows = rowText (3);
    // The page is now in pattern mode. The patch goes to patch row 06, the row last chosen in
    // patch mode.
    h.request (RequestKind::requestPatch);
    EXPECT_EQ (slot (RecordKind::patch, 5), h.sim.currentPatch());
    EXPECT_EQ (rowText (3), patternRows);
}

// For each of the six file formats, saves the single slot or the bank through a scripted dialog
// and checks the dialog's fields, the file bytes and the remembered path. It then clears the slots
// and loads the file back.
TEST_F (LibrarianEndToEnd, EveryFileFormatRoundTripsThroughTheDialogs)
{
    TempFolder t;
    const struct { RecordKind kind; bool bank; const char *title, *pattern, *description, *proposed; } table[] {
        { RecordKind::patch, false, "patch", "*.patch", "Patch file", "Slot 3.patch" },
        { RecordKind::patch, true, "patch bank", "*.bpatch", "Bank of patches file", "bank_3.bpatch" },
        { RecordKind::pattern, false, "pattern", "*.patt", "Pattern file", "Slot 3.patt" },
        { RecordKind::pattern, true, "pattern bank", "*.bpatt", "Bank of patterns file", "bank_3.bpatt" },
        { RecordKind::sequence, false, "sequence", "*.seq", "Sequence file", "Slot 3.seq" },
        { RecordKind::sequence, true, "sequence bank", "*.bseq", "Bank of sequences file", "bank_0.bseq" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.pattern);
        const auto kind = row.kind;
        fillSlots (kind, 40);
        // A slot holding no record goes out and comes back as it is, marked damaged.
        Bytes junk (recordSize (kind), 0x77);
        page->getSlots().store (kind, 5, junk.data());

        click (modeButton (kind));
        click (row.bank ? page->bankButton : page->singleButton);
        clickRow (*page->loadSaveList, 2);
        if (row.bank)
            page->destinationCombo.setSelectedId (kind == RecordKind::sequence ? 1 : 4, juce::sendNotificationSync);

        const auto expected = row.bank ? bank (kind) : slot (kind, 2);
        // "saved" plus the pattern without its leading '*'. For example, "*.bpatch" gives
        // "saved.bpatch".
        const auto file = t.dir.getChildFile (juce::String ("saved") + juce::String (row.pattern).substring (1));
        dialogs->answers.push_back (file);
        click (page->saveButton);

        ASSERT_FALSE (dialogs->asked.empty());
        const auto& saveRequest = dialogs->asked.back();
        EXPECT_TRUE (saveRequest.save);
        EXPECT_EQ (saveRequest.title, "Save " + juce::String (row.title));
        EXPECT_EQ (saveRequest.instructions, "Please choose the filename and location...");
        EXPECT_EQ (saveRequest.filePattern, row.pattern);
        EXPECT_EQ (saveRequest.filterDescription, row.description);
        EXPECT_EQ (saveRequest.proposedName, row.proposed);
        EXPECT_EQ (fileBytes (file), expected);
        // A completed save makes the file's path the default for the next dialog.
        EXPECT_EQ (window->getDefaultPath(), file.getFullPathName());

        // Clearing first means a match after loading proves the file was read, not that the slots
        // kept their bytes.
        click (page->clearSlotsButton);
        dialogs->answers.push_back (file);
        click (page->loadButton);
        EXPECT_EQ (dialogs->asked.back().title, "Load " + juce::String (row.title));
        EXPECT_EQ (dialogs->asked.back().instructions, "Please choose the file that you want to load...");
        EXPECT_FALSE (dialogs->asked.back().save);

        // Only a bank file holds the junk slot, so only the bank load raises one alert naming slot
        // 06. A single load of slot 03 raises none.
        if (row.bank)
        {
            EXPECT_EQ (bank (kind), expected);
            EXPECT_TRUE (rowText (5).startsWith ("[06] (damaged) ")) << rowText (5);
            ASSERT_EQ (alerts->shown.size(), 1u);
            EXPECT_TRUE (alerts->shown[0].second.startsWith ("Slot 06 of ")) << alerts->shown[0].second;
            alerts->shown.clear();
        }
        else
        {
            EXPECT_TRUE (alerts->shown.empty());
            EXPECT_EQ (slot (kind, 2), expected);
            // The loaded record's name, "Slot 3", padded to 16 characters.
            EXPECT_EQ (page->nameEditor.getText(), "Slot 3          ");
        }
    }
}

// Each file has a size the loader refuses, including an empty one. Its content is 0x5A bytes. The
// load must raise one "Error" alert with the kind's text and leave every slot unchanged.
TEST_F (LibrarianEndToEnd, WrongSizedFilesAreRefusedWithTheirTextAndChangeNoSlot)
{
    TempFolder t;
    const struct { RecordKind kind; bool bank; int64_t size; const char* text; } table[] {
        { RecordKind::patch, false, 4095, "Patch file size error" },
        { RecordKind::patch, false, 2048, "Patch file size error" },
        { RecordKind::patch, true, 204801, "Patch bank file size error" },
        { RecordKind::pattern, false, 4096, "Pattern file size error" },
        { RecordKind::pattern, true, 16383, "Pattern bank file size error" },
        { RecordKind::sequence, false, 53249, "Sequence file size error" },
        { RecordKind::sequence, true, 425983, "Sequence bank file size error" },
        { RecordKind::sequence, true, 0, "Sequence bank file size error" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.text);
        fillSlots (row.kind, 3);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        // The whole bank is captured, so a refused single load that touched any slot would still
        // be caught.
        const auto before = bank (row.kind);

        const auto file = t.dir.getChildFile ("wrong" + juce::String (row.size));
        Bytes content ((size_t) row.size, 0x5A);
        file.replaceWithData (content.data(), content.size());
        alerts->shown.clear();
        dialogs->answers.push_back (file);
        click (page->loadButton);

        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_EQ (alerts->shown[0].first, "Error");
        EXPECT_EQ (alerts->shown[0].second, row.text);
        EXPECT_EQ (bank (row.kind), before);
        // The folder is remembered all the same, for the next try.
        EXPECT_EQ (window->getDefaultPath(), file.getFullPathName());
    }
}

// Cancelled dialogs, given as nullopt answers, change no slot, path or alert. An unwritable save
// leaves other files alone, and a save over an existing file replaces it.
TEST_F (LibrarianEndToEnd, CancelledDialogsAndFailedSavesChangeNothing)
{
    TempFolder t;
    // A known default path shows whether a cancelled or failed dialog moved it.
    window->setDefaultPath (t.dir.getChildFile ("earlier.patch").getFullPathName());
    fillSlots (RecordKind::patch, 1);
    const auto before = bank (RecordKind::patch);

    dialogs->answers.push_back (std::nullopt);
    click (page->saveButton);
    dialogs->answers.push_back (std::nullopt);
    click (page->loadButton);
    EXPECT_EQ (window->getDefaultPath(), t.dir.getChildFile ("earlier.patch").getFullPathName());
    // The load dialog opens in the folder of the default path.
    EXPECT_EQ (dialogs->asked.back().start, t.dir);
    EXPECT_EQ (bank (RecordKind::patch), before);
    EXPECT_TRUE (alerts->shown.empty());

    // A save that cannot be written keeps the old file and says so.
    const auto old = t.dir.getChildFile ("old.patch");
    old.replaceWithText ("keep me");
    // The "missing" folder is never created, so the file cannot be opened for writing.
    dialogs->answers.push_back (t.dir.getChildFile ("missing/new.patch"));
    click (page->saveButton);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "Problem opening file");
    EXPECT_EQ (old.loadFileAsString(), "keep me");
    // A failed save keeps the earlier default path, while a refused load still moves it.
    EXPECT_EQ (window->getDefaultPath(), t.dir.getChildFile ("earlier.patch").getFullPathName());

    // Saved over an existing file, the file is replaced entirely.
    dialogs->answers.push_back (old);
    click (page->saveButton);
    // The old text is gone. The file holds only the bytes of patch slot 01, the current row.
    EXPECT_EQ (fileBytes (old), slot (RecordKind::patch, 0));
}

// One bit flipped in a stored patch makes it damaged, and an all-zero slot counts as empty. The
// test checks how each is shown, and that copying and sending refuse them.
TEST_F (LibrarianEndToEnd, DamagedRecordsAreMarkedAndNeitherCopiedNorSent)
{
    // A bank file with one record damaged (right magic, wrong checksum) and one empty slot.
    fillSlots (RecordKind::patch, 20);
    auto* damaged = page->getSlots().slot (RecordKind::patch, 3);
    // Flipping one bit in the body leaves the magic intact but breaks the checksum.
    damaged[2000] ^= 0x10;
    const Bytes damagedRecord (damaged, damaged + 4096);
    Bytes empty (4096, 0);
    page->getSlots().store (RecordKind::patch, 6, empty.data());
    // The slots were changed directly, so the rows are rebuilt before their text is read.
    page->refreshRows();

    EXPECT_EQ (rowText (3), "[04] (damaged) Slot 4          ");
    EXPECT_EQ (rowText (2), "[03] Slot 3          ");
    // An empty slot shows only its number and a space.
    EXPECT_EQ (rowText (6), "[07]  ");

    auto& settings = window->getSettings();
    // Takes a snapshot of all 50 stored presets, 4096 bytes each, for before-and-after
    // comparisons.
    const auto presetsBefore = [&settings]
    {
        std::vector<Bytes> all;
        for (int i = 0; i < 50; ++i)
        {
            Bytes p (4096);
            settings.getStoredPreset (i, p.data());
            all.push_back (p);
        }
        return all;
    };

    // Dragged onto a preset: refused, and said why; the preset and the highlight stay.
    auto& presets = *page->presetsList;
    auto& slotList = *page->loadSaveList;
    clickRow (slotList, 3);
    const auto before = presetsBefore();
    // Builds the drop a drag would make, from the selected slot row to the centre of preset row
    // 09.
    const juce::DragAndDropTarget::SourceDetails drop (slotList.getDragSourceDescription (slotList.getSelectedRows()), &slotList,
                                                       presets.getRowPosition (8, true).getCentre());
    presets.itemDropped (drop);
    EXPECT_EQ (presetsBefore(), before);
    // The refused drop leaves the presets highlight on row 0.
    EXPECT_EQ (presets.getSelectedRow(), 0);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "Slot 04 holds a damaged patch: its checksum is wrong. It was not copied.");

    // "Copy all -->" copies the others and names the damaged one.
    click (page->copyToPresetsButton);
    // After "Copy all", preset 03 holds slot 03. Presets 04 and 07 keep their old bytes: one slot
    // is damaged and the other empty.
    const auto after = presetsBefore();
    EXPECT_EQ (after[2], slot (RecordKind::patch, 2));
    EXPECT_EQ (after[3], before[3]);
    EXPECT_EQ (after[6], before[6]);
    ASSERT_EQ (alerts->shown.size(), 2u);
    EXPECT_EQ (alerts->shown[1].second, "Slot 04 holds a damaged patch: its checksum is wrong. It was not copied.");

    // Sent alone or in its bank: refused, nothing goes out.
    const auto transfers = h.sim.receivedTransfers().size();
    clickRow (slotList, 3);
    run (page->sendButton);
    click (page->bankButton);
    run (page->sendButton);
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers);
    // There are four alerts: the drop, Copy all, the single send and the bank send.
    ASSERT_EQ (alerts->shown.size(), 4u);
    EXPECT_EQ (alerts->shown[2].second, "Slot 04 holds a damaged patch: its checksum is wrong. It was not sent.");
    // The bank names every slot in its way at once, the empty one too.
    EXPECT_EQ (alerts->shown[3].second, "Slot 04 holds a damaged patch: its checksum is wrong. Slot 07 is empty: a bank goes "
                                        "whole, and the patch stored in its place on the Kelvo would be erased. The bank was not sent.");
    // The damaged record itself is kept as it was.
    EXPECT_EQ (slot (RecordKind::patch, 3), damagedRecord);

    // Patterns the same way; two damaged ones are named together.
    fillSlots (RecordKind::pattern, 60);
    // Bit 0 of byte 100 is flipped in pattern slots 02 and 06.
    page->getSlots().slot (RecordKind::pattern, 1)[100] ^= 1;
    page->getSlots().slot (RecordKind::pattern, 5)[100] ^= 1;
    click (page->patternButton);
    EXPECT_TRUE (rowText (1).startsWith ("[02] (damaged) Slot 2"));
    // Bank mode is still chosen from above, so this tries to send the whole pattern bank.
    run (page->sendButton);
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers);
    EXPECT_EQ (alerts->shown.back().second, "Slots 02, 06 hold damaged patterns: their checksums are wrong. The bank was not sent.");
}

TEST_F (LibrarianEndToEnd, ThePresetsListHighlightsTheCurrentPreset)
{
    EXPECT_EQ (page->presetsList->getSelectedRow(), 0);

    // The host changes the program: once the synth has it, the list shows it.
    h.processor->setCurrentProgram (7);
    // Runs up to five rounds of tick and settle while the program change reaches the synth and
    // comes back as the current preset. The loop stops as soon as the index reads 7.
    for (int i = 0; i < 5 && window->getSettings().getCurrentPresetIndex() != 7; ++i)
    {
        h.tick();
        h.settle();
    }
    // One more tick lets the presets list take up the new index.
    h.tick();
    ASSERT_EQ (window->getSettings().getCurrentPresetIndex(), 7);
    EXPECT_EQ (page->presetsList->getSelectedRow(), 7);

    // A click elsewhere is the user's until the current preset changes again.
    clickRow (*page->presetsList, 12);
    h.tick();
    EXPECT_EQ (page->presetsList->getSelectedRow(), 12);

    // A new editor opens on it too.
    window.reset();
    // The new window is built on the same processor and its seams are scripted again. It can only
    // get row 7 from state held outside the old window.
    window = std::make_unique<HoldingWindowComponent> (*h.processor);
    scriptSeams (*window, alerts, dialogs);
    EXPECT_EQ (window->getLibrarianPage()->presetsList->getSelectedRow(), 7);
}

TEST_F (LibrarianEndToEnd, DraggingPresetsToSlotsAndBack)
{
    auto& settings = window->getSettings();
    auto& slots = *page->loadSaveList;
    auto& presets = *page->presetsList;
    // Moving 2 pixels below or above a row's centre picks its lower or upper half. The drops below
    // show that either half lands on that row itself.
    const auto lowerHalf = [] (CustomListBox& list, int row) { return list.getRowPosition (row, true).getCentre().translated (0, 2); };
    const auto upperHalf = [] (CustomListBox& list, int row) { return list.getRowPosition (row, true).getCentre().translated (0, -2); };
    using Details = juce::DragAndDropTarget::SourceDetails;

    // Press preset row 03, drop it on the upper half of slot row 05: slot 05 it is.
    clickRow (presets, 2);
    // A preset row makes the patch slot of its number current, and the slots list shows it.
    EXPECT_EQ (page->getCurrentRow(), 2);
    EXPECT_EQ (slots.getSelectedRow(), 2);
    const auto fromPresets = presets.getDragSourceDescription (presets.getSelectedRows());
    ASSERT_TRUE (fromPresets.isInt());
    // A preset row dragged onto the presets list itself is refused.
    EXPECT_FALSE (presets.isInterestedInDragSource (Details (fromPresets, &presets, upperHalf (presets, 4))));
    const Details onSlot5 (fromPresets, &presets, upperHalf (slots, 4));
    ASSERT_TRUE (slots.isInterestedInDragSource (onSlot5));
    slots.itemDropped (onSlot5);

    Bytes edit2 (4096);
    settings.getEditBuffer (2, edit2.data());
    // The dropped preset brings its edit buffer into the slot, and the slot's bytes must equal
    // that buffer.
    EXPECT_EQ (slot (RecordKind::patch, 4), edit2);
    EXPECT_EQ (slots.getSelectedRow(), 4);
    EXPECT_EQ (page->getCurrentRow(), 4);
    EXPECT_EQ (page->nameEditor.getText(), juce::String (readPatchName (edit2.data())));

    // Every part of a row takes its drop, the upper half of the first row too.
    slots.itemDropped (Details (fromPresets, &presets, upperHalf (slots, 0)));
    EXPECT_EQ (slot (RecordKind::patch, 0), edit2);
    EXPECT_EQ (slots.getSelectedRow(), 0);

    // And back: slot 05 onto the lower half of preset row 10.
    clickRow (slots, 4);
    const auto fromSlots = slots.getDragSourceDescription (slots.getSelectedRows());
    const Details onPreset10 (fromSlots, &slots, lowerHalf (presets, 9));
    ASSERT_TRUE (presets.isInterestedInDragSource (onPreset10));
    presets.itemDropped (onPreset10);
    Bytes stored (4096);
    settings.getStoredPreset (9, stored.data());
    EXPECT_EQ (stored, edit2);
    EXPECT_EQ (presetRowText (9), "[10] " + juce::String (readPatchName (edit2.data())));
    EXPECT_EQ (presets.getSelectedRow(), 9);
    // The Edit page's preset box follows at once, and the link's next refresh of the preset
    // names leaves the librarian's selection on the row just dropped onto.
    auto* edit = window->getEditPage();
    ASSERT_NE (edit, nullptr);
    EXPECT_EQ (edit->getPresetBox().getItemText (9), "[10] " + juce::String (readPatchName (edit2.data())));
    // A link refresh of the preset names must not move the selection off row 10.
    h.tick();
    EXPECT_EQ (presets.getSelectedRow(), 9);

    // Onto the upper half of preset row 01: preset 01 takes it.
    presets.itemDropped (Details (fromSlots, &slots, upperHalf (presets, 0)));
    settings.getStoredPreset (0, stored.data());
    EXPECT_EQ (stored, edit2);
    EXPECT_EQ (presets.getSelectedRow(), 0);

    // An empty slot dropped on a preset copies nothing, and the highlight stays where it was.
    clickRow (slots, 30);
    const auto fromEmpty = slots.getDragSourceDescription (slots.getSelectedRows());
    Bytes preset20 (4096);
    settings.getStoredPreset (19, preset20.data());
    presets.itemDropped (Details (fromEmpty, &slots, lowerHalf (presets, 19)));
    settings.getStoredPreset (19, stored.data());
    EXPECT_EQ (stored, preset20);
    EXPECT_EQ (presets.getSelectedRow(), 0);
    // The empty slot is refused without an alert, unlike the damaged one above.
    EXPECT_TRUE (alerts->shown.empty());

    // In pattern mode the slots list neither offers nor takes rows.
    click (page->patternButton);
    // In pattern mode the slots list offers an invalid drag description, so nothing can be dragged
    // from it.
    EXPECT_EQ (slots.getDragSourceDescription (slots.getSelectedRows()).toString(), "invalid");
    EXPECT_FALSE (slots.isInterestedInDragSource (Details (fromPresets, &presets, lowerHalf (slots, 1))));
}

// Each row requests one kind, single or bank, then saves the single slot or the bank mid-answer.
// The file must hold the slots' bytes as they were, and the answer must still land afterwards.
TEST_F (LibrarianEndToEnd, TheSlotsAreSavedToAFileWhileTheyAwaitAnAnswer)
{
    // Only what goes into the slots waits for the answer: a save reads them, so it goes at
    // once with what they hold, and the answer still lands after it.
    h.replyBytesPerSecond = 3125;
    TempFolder t;
    const struct { RecordKind kind; bool bankRequest, bankSave; const char* file; } table[] {
        { RecordKind::patch, true, true, "during-bank.bpatch" },
        { RecordKind::pattern, false, true, "during-item.bpatt" },
        { RecordKind::sequence, true, false, "during-bank.seq" },
        { RecordKind::patch, false, false, "during-item.patch" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.file);
        fillSlots (row.kind, 90);
        click (modeButton (row.kind));
        click (row.bankRequest ? page->bankButton : page->singleButton);
        // The row asked for is remembered so the single case can check that it changed.
        const int asked = page->getCurrentRow();
        const auto before = slot (row.kind, asked);
        h.pass(); // the link takes the status poll the last tick may have posted
        alerts->shown.clear();
        click (page->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        // After 300 ms the link must still be awaiting the reply, or the save would not be
        // mid-answer.
        h.runFor (300);
        ASSERT_TRUE (h.link.isAwaitingLibrarianReply());
        click (row.bankSave ? page->bankButton : page->singleButton);

        // Taken after the mode switch, this is what the save reads: the bank, or the current
        // item's slot.
        const auto held = row.bankSave ? bank (row.kind) : slot (row.kind, page->getCurrentItem (row.kind));
        const auto file = t.dir.getChildFile (row.file);
        dialogs->answers.push_back (file);
        click (page->saveButton);
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        ASSERT_TRUE (file.existsAsFile()) << "nothing was saved";
        const auto saved = fileBytes (file);
        EXPECT_TRUE (saved == held) << saved.size() << " bytes saved, not what the slots held";
        EXPECT_TRUE (page->statusLine.getText().startsWith ("Saved to ")) << page->statusLine.getText();

        // Settling then ticking lets the rest of the answer arrive and be handed to the page.
        h.settle();
        h.tick();
        if (row.bankRequest)
            EXPECT_TRUE (bank (row.kind) == simBank (row.kind, 0)) << "the bank asked for did not land";
        else
            EXPECT_FALSE (slot (row.kind, asked) == before) << "the item asked for did not land";
    }
}
