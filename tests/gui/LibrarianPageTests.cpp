#include "FactoryBank.h"
#include "LibrarianPageFixture.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"
#include "RecordCrc.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
bool allZero (const std::vector<uint8_t>& v)
{
    return std::all_of (v.begin(), v.end(), [] (uint8_t b) { return b == 0; });
}

std::vector<uint8_t> storedPreset (PluginSettings& s, int index)
{
    std::vector<uint8_t> r (4096);
    s.getStoredPreset (index, r.data());
    return r;
}
} // namespace

TEST_F (LibrarianPageTest, AFreshPageShowsFiftyEmptySlotsAndTheFactoryPresets)
{
    ASSERT_EQ (page->loadSaveRows.size(), 50);
    EXPECT_EQ (rowText (0), "[01]  ");
    EXPECT_EQ (rowText (9), "[10]  ");
    EXPECT_EQ (rowText (49), "[50]  ");
    EXPECT_EQ (page->loadSaveList->getSelectedRow(), 0);
    EXPECT_EQ (page->nameEditor.getText(), " ");

    ASSERT_EQ (page->presetRows.size(), 50);
    EXPECT_EQ (presetRowText (1), "[02] " + juce::String (readPatchName (FactoryBank::getPatch (0, 1))));
    EXPECT_EQ (page->presetsList->getSelectedRow(), 0); // the current preset

    EXPECT_EQ (page->requestButton.getButtonText(), "Request patch");
    EXPECT_EQ (page->destinationCombo.getNumItems(), 5);
    EXPECT_EQ (page->destinationCombo.getText(), "Preset RAM: 1");
    EXPECT_EQ (page->slotsLabel.getText(), "Patches to load/save");
    EXPECT_TRUE (page->nameEditor.isVisible());
    EXPECT_FALSE (page->factoryBankCombo.isVisible());
    EXPECT_TRUE (page->presetsList->isVisible());
    EXPECT_TRUE (page->copyToPresetsButton.isVisible());
    EXPECT_EQ (page->getCurrentRow(), 0);
}

TEST_F (LibrarianPageTest, ModesAndScopesSetTextsDestinationsAndWhatIsShown)
{
    const struct { RecordKind kind; bool bank; const char* load; int items; int rows; bool presets, name, factory; } table[] {
        { RecordKind::pattern, false, "Load pattern", 15, 8, false, true, false },
        { RecordKind::pattern, true, "Load patterns", 7, 8, false, false, false },
        { RecordKind::sequence, true, "Load sequences", 2, 8, false, false, false },
        { RecordKind::sequence, false, "Load sequence", 1, 8, false, true, false },
        { RecordKind::patch, false, "Load patch", 5, 50, true, true, false },
        { RecordKind::patch, true, "Load patches", 10, 50, true, false, true },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.load);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        EXPECT_EQ (page->loadButton.getButtonText(), row.load);
        EXPECT_EQ (page->destinationCombo.getNumItems(), row.items);
        EXPECT_EQ (page->loadSaveRows.size(), row.rows);
        EXPECT_EQ (page->loadSaveList->getNumRows(), row.rows);
        EXPECT_EQ (page->presetsList->isVisible(), row.presets);
        EXPECT_EQ (page->copyToSlotsButton.isVisible(), row.presets);
        EXPECT_EQ (page->nameEditor.isVisible(), row.name);
        EXPECT_EQ (page->factoryBankCombo.isVisible(), row.factory);
        // Only patch mode drags: the slots list of the other kinds offers "invalid".
        EXPECT_EQ (page->loadSaveList->getDragDisabled() == 0, row.kind == RecordKind::patch);
    }
}

TEST_F (LibrarianPageTest, EachModeComesBackToItsOwnRow)
{
    page->getSlots().store (RecordKind::patch, 4, record (RecordKind::patch, "Patch five", 1).data());
    page->getSlots().store (RecordKind::pattern, 6, record (RecordKind::pattern, "Pattern seven", 2).data());
    click (page->patchesButton);
    clickRow (*page->loadSaveList, 4);
    EXPECT_EQ (page->nameEditor.getText(), "Patch five      ");

    click (page->patternButton);
    EXPECT_EQ (page->getCurrentRow(), 0);
    clickRow (*page->loadSaveList, 6);
    EXPECT_EQ (rowText (6), "[07] Pattern seven   ");

    click (page->patchesButton);
    EXPECT_EQ (page->getCurrentRow(), 4);
    EXPECT_EQ (page->loadSaveList->getSelectedRow(), 4);
    EXPECT_EQ (page->nameEditor.getText(), "Patch five      ");

    click (page->patternButton);
    EXPECT_EQ (page->loadSaveList->getSelectedRow(), 6);
    EXPECT_EQ (page->nameEditor.getText(), "Pattern seven   ");

    // The mode already shown, clicked again: rebuilt, the same row, and the name its slot holds.
    page->getSlots().store (RecordKind::pattern, 6, record (RecordKind::pattern, "Pattern renewed", 2).data());
    click (page->patternButton);
    EXPECT_EQ (page->getCurrentRow(), 6);
    EXPECT_EQ (page->nameEditor.getText(), "Pattern renewed ");
}

TEST_F (LibrarianPageTest, SelectingASlotLeavesForeignAndDamagedRecordsAsTheyAreMarkedDamaged)
{
    auto foreign = record (RecordKind::pattern, "Not a patch", 9);
    foreign.resize (4096, 9);
    page->getSlots().store (RecordKind::patch, 2, foreign.data());
    auto damaged = record (RecordKind::patch, "Damaged", 3);
    damaged[1000] ^= 0x40;
    page->getSlots().store (RecordKind::patch, 3, damaged.data());

    // What is not a patch is no empty slot either: it is kept, and said to be damaged.
    clickRow (*page->loadSaveList, 2);
    EXPECT_EQ (slot (RecordKind::patch, 2), foreign);
    EXPECT_EQ (rowText (2), "[03] (damaged) Not a patch     ");

    // Showing the damaged slot's name is no rename: its checksum stays wrong, and the
    // preset store keeps refusing it.
    clickRow (*page->loadSaveList, 3);
    pump();
    EXPECT_EQ (page->nameEditor.getText(), "Damaged         ");
    EXPECT_EQ (slot (RecordKind::patch, 3), damaged);
    const auto before = storedPreset (window->getSettings(), 3);
    page->copySlotToPreset (3, 3);
    EXPECT_EQ (storedPreset (window->getSettings(), 3), before);
    click (page->patternButton);
    click (page->patchesButton);
    EXPECT_EQ (slot (RecordKind::patch, 3), damaged);
}

TEST_F (LibrarianPageTest, TypingANameRenamesTheCurrentSlotAndKeepsItValid)
{
    page->getSlots().store (RecordKind::patch, 7, record (RecordKind::patch, "Old", 5).data());
    clickRow (*page->loadSaveList, 7);

    // The box takes what the record keeps, so what is typed is what is stored: 16 characters,
    // marked letters as plain ones, a tab as a blank, and none that the name would hold as a
    // blank.
    const struct { const char* typed; const char* kept; } names[] {
        { "A very long patch name that goes on and on", "A very long patc" },
        { "Bässe & Grüße", "Basse & Grusse" },
        { "Tab\there", "Tab here" },
    };
    for (auto& n : names)
    {
        type (juce::CharPointer_UTF8 (n.typed));
        EXPECT_EQ (page->nameEditor.getText(), n.kept);
        EXPECT_EQ (readPatchName (page->getSlots().slot (RecordKind::patch, 7)), juce::String (n.kept).paddedRight (' ', 16).toStdString());
    }
    // A shown name ends in the blanks that pad it to 16: typing in front of them is taken.
    page->getSlots().store (RecordKind::patch, 8, record (RecordKind::patch, "Old", 5).data());
    clickRow (*page->loadSaveList, 8);
    ASSERT_EQ (page->nameEditor.getText(), "Old             ");
    page->nameEditor.setCaretPosition (3);
    page->nameEditor.insertTextAtCaret ("er and longer than room");
    pump();
    EXPECT_EQ (readPatchName (page->getSlots().slot (RecordKind::patch, 8)), "Older and longer");
    clickRow (*page->loadSaveList, 7);

    type ("A very long patch name that goes on and on");
    EXPECT_TRUE (isValidPatchRecord (page->getSlots().slot (RecordKind::patch, 7)));
    EXPECT_EQ (rowText (7), "[08] A very long patc");

    // Sequences rename the same way.
    page->getSlots().store (RecordKind::sequence, 1, record (RecordKind::sequence, "Seq", 6).data());
    click (page->sequencesButton);
    clickRow (*page->loadSaveList, 1);
    type ("Groove");
    EXPECT_EQ (rowText (1), "[02] " + juce::String ("Groove").paddedRight (' ', 16));
    EXPECT_TRUE (isValidRecord (RecordKind::sequence, page->getSlots().slot (RecordKind::sequence, 1), 53248));
}

TEST_F (LibrarianPageTest, FactoryBankBoxFillsThePatchSlotsAndResets)
{
    click (page->bankButton);
    ASSERT_TRUE (page->factoryBankCombo.isVisible());
    page->factoryBankCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (bank (RecordKind::patch), std::vector<uint8_t> (FactoryBank::getBank (2), FactoryBank::getBank (2) + FactoryBank::bankSize));
    EXPECT_EQ (page->factoryBankCombo.getSelectedId(), 0);
    EXPECT_EQ (page->factoryBankCombo.getText(), "");
    EXPECT_EQ (rowText (0), "[01] " + juce::String (readPatchName (FactoryBank::getPatch (2, 0))));
}

TEST_F (LibrarianPageTest, ClearSlotsEmptiesOnlyTheShownKind)
{
    for (auto cleared : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
    {
        SCOPED_TRACE ((int) cleared);
        for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
            for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
                page->getSlots().store (kind, i, record (kind, "Full", (uint8_t) (i + 1)).data());

        click (modeButton (cleared));
        click (page->clearSlotsButton);
        for (auto kind : { RecordKind::patch, RecordKind::pattern, RecordKind::sequence })
            EXPECT_EQ (allZero (bank (kind)), kind == cleared);
        EXPECT_EQ (rowText (0), "[01]  ");
    }
}

TEST_F (LibrarianPageTest, ClearingAndCopyingAllAskFirst)
{
    auto& settings = window->getSettings();
    alerts->answer.reset(); // the questions stay open until answered below
    click (page->bankButton);
    page->factoryBankCombo.setSelectedId (2, juce::sendNotificationSync);
    const auto slots = bank (RecordKind::patch);
    const auto preset5 = storedPreset (settings, 5);

    // "Clear slots": nothing until OK.
    click (page->clearSlotsButton);
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (alerts->asked[0], "Clear all 50 patch slots? What they hold is lost.");
    EXPECT_EQ (bank (RecordKind::patch), slots);
    alerts->reply (false);
    EXPECT_EQ (bank (RecordKind::patch), slots);

    // "Copy all -->" likewise.
    click (page->copyToPresetsButton);
    ASSERT_EQ (alerts->asked.size(), 2u);
    EXPECT_EQ (alerts->asked[1], "Copy all 50 patch slots over the 50 plugin presets? The presets they replace are lost.");
    EXPECT_EQ (storedPreset (settings, 5), preset5);
    alerts->reply (false);
    EXPECT_EQ (storedPreset (settings, 5), preset5);
    click (page->copyToPresetsButton);
    alerts->reply (true);
    EXPECT_EQ (storedPreset (settings, 5), slot (RecordKind::patch, 5));

    click (page->clearSlotsButton);
    alerts->reply (true);
    EXPECT_TRUE (allZero (bank (RecordKind::patch)));
    EXPECT_EQ (rowText (5), "[06]  ");

    // Patterns: the question names them; an answer after the editor has closed does nothing.
    click (page->patternButton);
    click (page->clearSlotsButton);
    EXPECT_EQ (alerts->asked.back(), "Clear all 8 pattern slots? What they hold is lost.");
    auto presenter = window->shareAlertPresenter();
    window.reset();
    alerts->reply (true);
}

// "<-- Copy all" writes over every patch slot: slots that hold anything (a received bank, say)
// are only replaced after a yes; empty slots are filled at once.
TEST_F (LibrarianPageTest, CopyingAllToSlotsAsksFirstWhenTheSlotsHoldAnything)
{
    auto& settings = window->getSettings();
    alerts->answer.reset();
    click (page->bankButton);
    page->factoryBankCombo.setSelectedId (2, juce::sendNotificationSync);
    const auto slots = bank (RecordKind::patch);
    ASSERT_NE (slot (RecordKind::patch, 17), storedPreset (settings, 17));

    click (page->copyToSlotsButton);
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (alerts->asked[0], "Copy all 50 plugin presets over the 50 patch slots? What the slots hold is lost.");
    EXPECT_EQ (bank (RecordKind::patch), slots);
    alerts->reply (false);
    EXPECT_EQ (bank (RecordKind::patch), slots);

    click (page->copyToSlotsButton);
    alerts->reply (true);
    EXPECT_EQ (slot (RecordKind::patch, 17), storedPreset (settings, 17));

    alerts->answer = true;
    click (page->clearSlotsButton);
    alerts->answer.reset();
    const auto asked = alerts->asked.size();
    click (page->copyToSlotsButton);
    EXPECT_EQ (alerts->asked.size(), asked);
    EXPECT_EQ (slot (RecordKind::patch, 17), storedPreset (settings, 17));
}

TEST_F (LibrarianPageTest, CopyAllToPresetsTakesOnlyValidSlots)
{
    auto& settings = window->getSettings();
    const auto before = storedPreset (settings, 0);
    // All slots empty: said at once, rather than asking about replacing the presets and then
    // doing nothing.
    click (page->copyToPresetsButton);
    EXPECT_EQ (storedPreset (settings, 0), before);
    EXPECT_TRUE (alerts->asked.empty()) << alerts->asked[0];
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"), juce::String ("All 50 patch slots are empty: there is nothing to copy.")));

    click (page->bankButton);
    page->factoryBankCombo.setSelectedId (4, juce::sendNotificationSync);
    click (page->copyToPresetsButton);
    for (int i : { 0, 17, 49 })
    {
        EXPECT_EQ (storedPreset (settings, i), std::vector<uint8_t> (FactoryBank::getPatch (3, i), FactoryBank::getPatch (3, i) + 4096));
        std::vector<uint8_t> edit (4096);
        settings.getEditBuffer (i, edit.data());
        EXPECT_EQ (edit, storedPreset (settings, i));
    }
    EXPECT_EQ (presetRowText (17), "[18] " + juce::String (readPatchName (FactoryBank::getPatch (3, 17))));

    // And back: the edit buffers into the slots.
    click (page->clearSlotsButton);
    click (page->copyToSlotsButton);
    EXPECT_EQ (slot (RecordKind::patch, 17), storedPreset (settings, 17));
}

TEST_F (LibrarianPageTest, RequestsCarryTheKindAndTheChosenBank)
{
    h.simAnswers = false;
    h.link.outputOpened.store (true); // no worker pass runs here: the request stays in the slot
    h.link.inputOpened.store (true);

    click (page->bankButton);
    page->destinationCombo.setSelectedId (5, juce::sendNotificationSync); // "FLASH bank: 4"
    click (page->requestButton);
    EXPECT_TRUE (h.link.isRequestPending());
    EXPECT_EQ (h.link.getPendingKind(), RequestKind::requestPatchBank);
    EXPECT_EQ (h.link.getPendingPayload(), std::vector<uint8_t> { 4 });
    // A request is not a mode change: the chosen bank stays.
    EXPECT_EQ (page->destinationCombo.getText(), "FLASH bank: 4");

    // A second click while the first waits does nothing.
    click (page->singleButton);
    click (page->requestButton);
    EXPECT_EQ (h.link.getPendingKind(), RequestKind::requestPatchBank);
}

TEST_F (LibrarianPageTest, ASaveOrClearKeepsTheChosenDestination)
{
    click (page->bankButton);
    page->destinationCombo.setSelectedId (4, juce::sendNotificationSync); // "FLASH bank: 3"
    click (page->clearSlotsButton);
    EXPECT_EQ (page->getDestinationIndex(), 3);
    // Another scope offers other items and starts from the first.
    click (page->singleButton);
    EXPECT_EQ (page->getDestinationIndex(), 0);
}

TEST_F (LibrarianPageTest, RefusedClicksSayWhy)
{
    h.connect();
    const auto transfers = h.sim.receivedTransfers().size();

    // A bank send keeps the link busy for seconds: a second send or a request meanwhile would
    // only be refused as busy on a passing status line.
    page->loadFactoryBank (0);
    click (page->bankButton);
    click (page->sendButton);
    ASSERT_TRUE (h.link.isSendingTransfer());
    const auto sending = std::make_pair (juce::String ("Sorry"), juce::String ("Still sending data to the synthesizer"));
    for (auto* b : { &page->sendButton, &page->requestButton, &page->singleButton, &page->sendButton })
    {
        alerts->shown.clear();
        click (*b);
        if (b == &page->singleButton)
            continue; // single mode: the send after it is one item's
        ASSERT_EQ (alerts->shown.size(), 1u) << b->getButtonText();
        EXPECT_EQ (alerts->shown[0], sending);
    }
    h.settle();
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers + 1);
    EXPECT_FALSE (h.link.isRequestPending());

    // The host changes the program while the bank send's question is open: the edit buffer
    // goes out first, and the OK finds the link busy.
    click (page->bankButton);
    alerts->answer.reset();
    click (page->sendButton);
    ASSERT_EQ (alerts->unanswered.size(), 1u);
    h.processor->setCurrentProgram (3);
    h.pass();
    ASSERT_TRUE (h.link.isSendingTransfer());
    alerts->shown.clear();
    alerts->reply (true);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0], sending);
    h.settle();
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers + 2); // the edit buffer alone
    EXPECT_EQ (h.sim.receivedTransfers().back().command, 50);
    alerts->answer = true;

    // Another instance in the same host sends a bank to the synthesizer: the same refusals.
    {
        auto other = h.anotherInstance();
        auto& theirs = *other->midiProcessor;
        const auto bank = LinkHarness::factoryBankStream (theirs);
        ASSERT_NE (theirs.sendSysExStream (bank.data(), bank.size(), 0), 0u);
        ASSERT_FALSE (h.link.isSendingTransfer());
        for (auto* b : { &page->sendButton, &page->requestButton })
        {
            alerts->shown.clear();
            click (*b);
            ASSERT_EQ (alerts->shown.size(), 1u) << b->getButtonText() << " while another instance sends";
            EXPECT_EQ (alerts->shown[0], sending);
        }
    }

    // A request while another waits in the slot (no worker pass runs here).
    click (page->requestButton);
    ASSERT_TRUE (h.link.isRequestPending());
    alerts->shown.clear();
    click (page->requestButton);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "Already busy with another MIDI request");
}

// The name field tells of typing through the message queue. What the user does next may be
// taken before that message has come (on a busy machine the keys, the click or the close
// arrive in one burst; a click on a button or a row is handled as the mouse lets go): it
// still finds the slot renamed as the field shows.
TEST_F (LibrarianPageTest, ANameTypedJustBeforeTheNextActionIsTakenFirst)
{
    TempFolder t;
    const auto file = t.dir.getChildFile ("saved.patch");
    const auto renamed = [this] { return juce::String (readPatchName (page->getSlots().slot (RecordKind::patch, 0))); };
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "closing", [this] { window->confirmClose ([] { FAIL() << "closed unasked"; }); },
          [this] { ASSERT_EQ (alerts->asked.size(), 1u);
                   EXPECT_TRUE (alerts->asked[0].contains ("The edited patch slot 01 is not saved.")) << alerts->asked[0]; } },
        { "resetting", [this] { window->confirmReset ([] { FAIL() << "reset unasked"; }); },
          [this] { ASSERT_EQ (alerts->asked.size(), 1u);
                   EXPECT_TRUE (alerts->asked[0].contains ("The edited patch slot 01 is not saved.")) << alerts->asked[0]; } },
        { "saving the slot to a file", [&] { dialogs->answers.push_back (file); page->buttonClicked (&page->saveButton); },
          [&] { juce::MemoryBlock saved;
                ASSERT_TRUE (file.loadFileAsData (saved) && saved.getSize() >= 16);
                EXPECT_TRUE (juce::String (readPatchName (static_cast<const uint8_t*> (saved.getData()))).startsWith ("MinePatch one"));
                EXPECT_TRUE (page->getSlots().editedSlots (RecordKind::patch).empty()); } },
        { "choosing another slot", [this] { clickRow (*page->loadSaveList, 1); },
          [&] { EXPECT_TRUE (renamed().startsWith ("MinePatch one")) << renamed(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page->getSlots().store (RecordKind::patch, 0, record (RecordKind::patch, "Patch one", 1).data());
        clickRow (*page->loadSaveList, 1);
        clickRow (*page->loadSaveList, 0);
        ASSERT_EQ (page->nameEditor.getText(), "Patch one       ");
        alerts->asked.clear();
        alerts->answer = false;
        page->nameEditor.setCaretPosition (0);
        page->nameEditor.insertTextAtCaret ("Mine"); // no message is dispatched before the action
        c.act();
        c.check();
        pump();
    }
}

// Presets copied into the slots exist there alone until saved: closing the Standalone names
// them, as it names a renamed slot.
TEST_F (LibrarianPageTest, PresetsCopiedIntoTheSlotsAreAskedAboutOnClosing)
{
    struct Case { const char* what; std::function<void()> copy; const char* question; };
    const Case cases[] = {
        { "one dropped onto slot 06", [this] { page->rowDropped (*page->loadSaveList, 2, 5); },
          "The edited patch slot 06 is not saved. Quit anyway? It is lost unless saved first." },
        { "all copied", [this] { click (page->copyToSlotsButton); },
          "The edited patch slots 01 to 50 are not saved. Quit anyway? They are lost unless saved first." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page->getSlots().clear (RecordKind::patch);
        alerts->asked.clear();
        alerts->answer = false;
        c.copy();
        bool closed = false;
        window->confirmClose ([&closed] { closed = true; });
        ASSERT_EQ (alerts->asked.size(), 1u);
        EXPECT_EQ (alerts->asked[0], c.question);
        EXPECT_FALSE (closed);
    }
}

// Quitting or resetting names exactly the slots whose edits exist nowhere else: of every kind,
// and not one that was saved to a file since (a save of one slot leaves the others edited).
TEST_F (LibrarianPageTest, QuitAndResetNameEveryEditedSlotNotSavedSince)
{
    TempFolder t;
    struct Case
    {
        const char* what;
        RecordKind kind;
        std::vector<int> renamed;
        int savedAlone; // the slot then saved to a file by itself, or -1
        const char* named;
    };
    const Case cases[] = {
        { "patch slots 01 and 02 renamed, 01 saved alone", RecordKind::patch, { 0, 1 }, 0, "The edited patch slot 02 is not saved." },
        { "pattern slot 03 renamed", RecordKind::pattern, { 2 }, -1, "The edited pattern slot 03 is not saved." },
        { "sequence slot 08 renamed", RecordKind::sequence, { 7 }, -1, "The edited sequence slot 08 is not saved." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        click (modeButton (c.kind));
        click (page->singleButton);
        for (int row : c.renamed)
        {
            page->getSlots().store (c.kind, row, record (c.kind, "Stored", (uint8_t) (row + 1)).data());
            clickRow (*page->loadSaveList, row);
            type ("Renamed " + juce::String (row + 1));
        }
        if (c.savedAlone >= 0)
        {
            clickRow (*page->loadSaveList, c.savedAlone);
            dialogs->answers.push_back (t.dir.getChildFile ("alone"));
            click (page->saveButton);
            ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        }

        alerts->asked.clear();
        alerts->answer = false;
        window->confirmClose ([] { FAIL() << "closed unasked"; });
        window->confirmReset ([] { FAIL() << "reset unasked"; });
        EXPECT_EQ (alerts->asked.size(), 2u) << "asked: " << juce::StringArray (alerts->asked.data(), (int) alerts->asked.size()).joinIntoString (" | ");
        if (alerts->asked.size() == 2)
        {
            EXPECT_EQ (alerts->asked[0], juce::String (c.named) + " Quit anyway? It is lost unless saved first.");
            EXPECT_TRUE (alerts->asked[1].endsWith (juce::String (c.named) + " It is lost unless saved first.")) << alerts->asked[1];
        }

        // No edit of this kind is left to be named in the next case.
        page->getSlots().clear (c.kind);
        alerts->answer = true;
    }
}
