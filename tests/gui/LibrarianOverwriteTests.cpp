#include "FactoryBank.h"
#include "LibrarianPageFixture.h"
#include "LibrarianTexts.h"
#include "MIDIProcessor.h"
#include "PluginSettings.h"
#include "TempFolder.h"

#include <algorithm>
#include <functional>

// What a user can lose in one click on the librarian page: the synth's stored banks, the
// slots, and the work of a transfer. Each case is met the way a user meets it, on the page
// against the simulated synth.
namespace
{
using Bytes = std::vector<uint8_t>;
constexpr RecordKind kinds[] { RecordKind::patch, RecordKind::pattern, RecordKind::sequence };

juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}
} // namespace

class LibrarianOverwrite : public LibrarianPageTest
{
protected:
    LibrarianOverwrite() { h.connect(); }

    const Bytes& simBank (RecordKind kind, int b)
    {
        return kind == RecordKind::patch ? h.sim.patchBank (b)
             : kind == RecordKind::pattern ? h.sim.patternBank (b) : h.sim.sequenceBank (b);
    }

    void fillSlots (RecordKind kind, uint8_t seed)
    {
        for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
            page->getSlots().store (kind, i, record (kind, ("Slot " + std::to_string (i + 1)).c_str(), (uint8_t) (seed + i)).data());
        page->refreshRows();
    }

    // Clicked, and whatever went out run to its end.
    void run (juce::Button& b)
    {
        click (b);
        h.settle();
        h.tick();
    }

    juce::File writeFile (const juce::String& name, const Bytes& content)
    {
        auto f = temp.dir.getChildFile (name);
        f.replaceWithData (content.data(), content.size());
        return f;
    }

    TempFolder temp;
};

TEST_F (LibrarianOverwrite, BankSendsAskFirstNamingWhatTheyReplace)
{
    const struct { RecordKind kind; int item; const char* send; } table[] {
        { RecordKind::patch, 4, "Send patches" },      // "FLASH bank: 3"
        { RecordKind::pattern, 7, "Send patterns" },   // "FLASH bank: 6"
        { RecordKind::sequence, 2, "Send sequences" }, // "FLASH bank: 1"
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.send);
        fillSlots (row.kind, 30);
        click (modeButton (row.kind));
        click (page->bankButton);
        page->destinationCombo.setSelectedId (row.item, juce::sendNotificationSync);
        const auto onSynth = simBank (row.kind, row.item - 1);
        const auto transfers = h.sim.receivedTransfers().size();

        alerts->answer.reset();
        alerts->asked.clear();
        run (page->sendButton);
        ASSERT_EQ (alerts->asked.size(), 1u);
        EXPECT_TRUE (alerts->asked[0].startsWith (row.send)) << alerts->asked[0];
        EXPECT_TRUE (alerts->asked[0].contains ("FLASH bank: " + juce::String (row.item - 1))) << alerts->asked[0];
        EXPECT_EQ (h.sim.receivedTransfers().size(), transfers);

        alerts->reply (false);
        h.settle();
        EXPECT_EQ (simBank (row.kind, row.item - 1), onSynth);

        run (page->sendButton);
        alerts->reply (true);
        h.settle();
        EXPECT_EQ (simBank (row.kind, row.item - 1), bank (row.kind));
        alerts->answer = true;
    }
}

TEST_F (LibrarianOverwrite, EmptySlotsAreNeverSent)
{
    // "Clear slots", then "Send patches": the synth's bank stays as it was.
    const auto bank0 = h.sim.patchBank (0);
    click (page->bankButton);
    click (page->clearSlotsButton);
    run (page->sendButton);
    EXPECT_EQ (h.sim.patchBank (0), bank0);
    EXPECT_TRUE (h.sentSysExWithCommand (51).empty());
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "All 50 patch slots are empty. The bank was not sent.");

    // One empty slot in a full bank: named, and nothing goes.
    fillSlots (RecordKind::patch, 5);
    const Bytes empty (4096, 0);
    page->getSlots().store (RecordKind::patch, 4, empty.data());
    page->refreshRows();
    alerts->shown.clear();
    run (page->sendButton);
    EXPECT_EQ (h.sim.patchBank (0), bank0);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_TRUE (alerts->shown[0].second.startsWith ("Slot 05 is empty")) << alerts->shown[0].second;
    EXPECT_TRUE (alerts->shown[0].second.endsWith ("The bank was not sent.")) << alerts->shown[0].second;

    // Sent alone, the empty slot says so instead of wiping the synth's patch.
    click (page->singleButton);
    clickRow (*page->loadSaveList, 4);
    alerts->shown.clear();
    const auto transfers = h.sim.receivedTransfers().size();
    run (page->sendButton);
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "Slot 05 is empty: there is no patch to send.");

    // Eight empty sequence slots while a request is running: nothing goes either.
    const auto seq0 = h.sim.sequenceBank (0);
    click (page->sequencesButton);
    click (page->bankButton);
    click (page->requestButton);
    alerts->shown.clear();
    click (page->sendButton);
    h.settle();
    EXPECT_TRUE (h.sentSysExWithCommand (61).empty());
    EXPECT_EQ (h.sim.sequenceBank (0), seq0);
    EXPECT_EQ (alerts->shown.size(), 1u);
}

TEST_F (LibrarianOverwrite, AFileWithNoValidRecordIsRefusedAndTheSlotsKeepWhatTheyHeld)
{
    juce::Random random (22);
    auto randomBytes = [&random] (size_t n)
    {
        Bytes b (n);
        for (auto& x : b)
            x = (uint8_t) random.nextInt (256);
        return b;
    };
    Bytes text;
    while (text.size() < 204800)
        for (char c : std::string ("Lorem ipsum dolor sit amet, consectetur adipiscing elit.\n"))
            if (text.size() < 204800)
                text.push_back ((uint8_t) c);
    // Patch data under a pattern file's name and size.
    Bytes patches;
    for (int i = 0; i < 4; ++i)
    {
        const auto p = record (RecordKind::patch, "A patch", (uint8_t) (i + 1));
        patches.insert (patches.end(), p.begin(), p.end());
    }

    const struct { const char* name; RecordKind kind; bool bank; Bytes content; const char* word; } table[] {
        { "text.bpatch", RecordKind::patch, true, text, "patch" },
        { "random.bpatch", RecordKind::patch, true, randomBytes (204800), "patch" },
        { "zeros.bpatch", RecordKind::patch, true, Bytes (204800, 0), "patch" },
        { "random.patch", RecordKind::patch, false, randomBytes (4096), "patch" },
        { "patches.bpatt", RecordKind::pattern, true, patches, "pattern" },
        { "patch.patt", RecordKind::pattern, false, Bytes (patches.begin(), patches.begin() + 2048), "pattern" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.name);
        fillSlots (row.kind, 70);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        const auto before = bank (row.kind);

        alerts->shown.clear();
        alerts->asked.clear();
        dialogs->answers.push_back (writeFile (row.name, row.content));
        click (page->loadButton);

        EXPECT_EQ (bank (row.kind), before);
        EXPECT_TRUE (alerts->asked.empty());
        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_EQ (alerts->shown[0].first, "Error");
        EXPECT_EQ (alerts->shown[0].second, "\"" + juce::String (row.name) + "\" holds no valid " + row.word + ". Nothing was loaded.");
    }
}

TEST_F (LibrarianOverwrite, DamagedRecordsInAFileAreLoadedMarkedDamagedNeverAsEmptySlots)
{
    for (auto kind : kinds)
    {
        SCOPED_TRACE ((int) kind);
        const auto size = recordSize (kind);
        Bytes file;
        for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
        {
            const auto r = record (kind, ("File " + std::to_string (i + 1)).c_str(), (uint8_t) (i + 3));
            file.insert (file.end(), r.begin(), r.end());
        }
        const int last = LibrarianSlots::slotCount (kind) - 1;
        file[1 * size] ^= 0x01;          // slot 02: its first byte
        std::fill_n (file.begin() + (long) (2 * size), 8, (uint8_t) 0);       // slot 03: a header of zeros, a body
        file[3 * size + 500] ^= 0x20;    // slot 04: its body
        std::fill_n (file.begin() + (long) (5 * size), size, (uint8_t) 0x9C); // slot 06: no record at all
        std::fill_n (file.begin() + (long) (6 * size), size, (uint8_t) 0);    // slot 07: empty, as saved
        file[(size_t) last * size + 900] ^= 0x04;                             // the last slot: its body

        click (modeButton (kind));
        click (page->bankButton);
        click (page->clearSlotsButton);
        alerts->shown.clear();
        alerts->asked.clear();
        dialogs->answers.push_back (writeFile ("some damaged", file));
        click (page->loadButton);

        EXPECT_EQ (bank (kind), file);
        EXPECT_TRUE (alerts->asked.empty()); // the slots held nothing
        EXPECT_EQ (rowText (0), "[01] File 1          ");
        EXPECT_EQ (rowText (1), "[02] (damaged) File 2          ");
        EXPECT_EQ (rowText (2), "[03] (damaged) File 3          ");
        EXPECT_EQ (rowText (3), "[04] (damaged) File 4          ");
        EXPECT_TRUE (rowText (5).startsWith ("[06] (damaged) ")) << rowText (5);
        EXPECT_EQ (rowText (6), "[07]  ");
        const auto lastNumber = juce::String (last + 1);
        EXPECT_EQ (rowText (last), "[" + lastNumber.paddedLeft ('0', 2) + "] (damaged) " + ("File " + lastNumber).paddedRight (' ', 16));
        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_TRUE (alerts->shown[0].second.startsWith ("Slots 02 to 04, 06, " + lastNumber.paddedLeft ('0', 2)
                                                         + " of \"some damaged\" are damaged")) << alerts->shown[0].second;

        // And a rebuild of the page leaves them as they are.
        click (modeButton (kind));
        EXPECT_EQ (bank (kind), file);
    }
}

TEST_F (LibrarianOverwrite, LoadingAFileOrAFactoryBankOverFilledSlotsAsksFirst)
{
    // A bank file of good patches, over slots that hold a received bank.
    Bytes good;
    for (int i = 0; i < 50; ++i)
    {
        const auto r = record (RecordKind::patch, "Good", (uint8_t) i);
        good.insert (good.end(), r.begin(), r.end());
    }
    const auto file = writeFile ("good.bpatch", good);

    click (page->bankButton);
    page->destinationCombo.setSelectedId (2, juce::sendNotificationSync);
    run (page->requestButton);
    const auto received = bank (RecordKind::patch);
    ASSERT_EQ (received, h.sim.patchBank (1));

    alerts->answer.reset();
    dialogs->answers.push_back (file);
    click (page->loadButton);
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (alerts->asked[0], "Load \"good.bpatch\" over the 50 patch slots? What they hold is lost.");
    EXPECT_EQ (bank (RecordKind::patch), received);
    alerts->reply (false);
    EXPECT_EQ (bank (RecordKind::patch), received);

    // A factory bank likewise; the box goes back to its prompt at once.
    page->factoryBankCombo.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (alerts->asked.size(), 2u);
    EXPECT_EQ (alerts->asked[1], "Load factory bank 2 over the 50 patch slots? What they hold is lost.");
    EXPECT_EQ (page->factoryBankCombo.getSelectedId(), 0);
    alerts->reply (false);
    EXPECT_EQ (bank (RecordKind::patch), received);

    // OK loads.
    dialogs->answers.push_back (file);
    click (page->loadButton);
    alerts->reply (true);
    EXPECT_EQ (bank (RecordKind::patch), good);

    // One slot in single mode: asked about that slot alone.
    click (page->singleButton);
    clickRow (*page->loadSaveList, 2);
    dialogs->answers.push_back (writeFile ("one.patch", record (RecordKind::patch, "One", 9)));
    click (page->loadButton);
    ASSERT_EQ (alerts->asked.size(), 4u);
    EXPECT_EQ (alerts->asked[3], "Load \"one.patch\" over slot 03? What it holds is lost.");
    alerts->reply (true);
    EXPECT_EQ (slot (RecordKind::patch, 2), record (RecordKind::patch, "One", 9));

    // Over empty slots nothing is asked.
    alerts->answer = true;
    click (page->bankButton);
    click (page->clearSlotsButton);
    const auto asked = alerts->asked.size();
    page->factoryBankCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (alerts->asked.size(), asked);
    EXPECT_EQ (bank (RecordKind::patch), Bytes (FactoryBank::getBank (0), FactoryBank::getBank (0) + FactoryBank::bankSize));

    // OK over filled slots loads the bank chosen.
    for (int factory = 1; factory <= 3; ++factory)
    {
        fillSlots (RecordKind::patch, (uint8_t) (90 + factory));
        page->factoryBankCombo.setSelectedId (factory + 1, juce::sendNotificationSync);
        EXPECT_EQ (alerts->asked.back(), LibrarianTexts::factoryBankQuestion (factory));
        EXPECT_EQ (bank (RecordKind::patch), Bytes (FactoryBank::getBank (factory), FactoryBank::getBank (factory) + FactoryBank::bankSize))
            << factory;
    }
}

TEST_F (LibrarianOverwrite, ARequestDoubleClickedRunsOnce)
{
    h.replyBytesPerSecond = 3125; // the cable's rate: a bank takes over a minute
    click (page->bankButton);
    click (page->requestButton);
    h.runFor (200);
    click (page->requestButton);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"), juce::String ("Still receiving the reply to the last request")));

    h.runFor (2000);
    EXPECT_EQ (std::count_if (h.sim.receivedCommands().begin(), h.sim.receivedCommands().end(),
                              [] (auto& c) { return c.command == 21; }),
               1);
}

TEST_F (LibrarianOverwrite, SavedFilesTakeTheirExtensionAndTheStatusSaysWhere)
{
    const struct { RecordKind kind; bool bank; const char* typed; const char* saved; } table[] {
        { RecordKind::patch, true, "mybank", "mybank.bpatch" },
        { RecordKind::pattern, false, "groove", "groove.patt" },
        { RecordKind::sequence, true, "song.v2", "song.v2.bseq" },
        { RecordKind::patch, false, "Pads v1.2", "Pads v1.2.patch" },
        { RecordKind::pattern, true, "mybank.txt", "mybank.txt.bpatt" },
        { RecordKind::sequence, false, "tune.SEQ", "tune.SEQ" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.typed);
        fillSlots (row.kind, 11);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        dialogs->answers.push_back (temp.dir.getChildFile (row.typed));
        click (page->saveButton);

        const auto saved = temp.dir.getChildFile (row.saved);
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_EQ (saved.getSize(), (int64_t) (row.bank ? LibrarianSlots::bankSize (row.kind) : recordSize (row.kind)));
        EXPECT_EQ (window->getDefaultPath(), saved.getFullPathName());
        auto* status = dynamic_cast<juce::Label*> (findChild (*page, "statusLine"));
        ASSERT_NE (status, nullptr);
        EXPECT_EQ (status->getText(), "Saved to " + saved.getFullPathName());
    }
    EXPECT_FALSE (temp.dir.getChildFile ("mybank").exists());

    // The name with its extension added names a file that is there: asked before replacing it.
    click (page->patchesButton);
    click (page->bankButton);
    const auto old = temp.dir.getChildFile ("mybank.bpatch");
    old.replaceWithText ("keep me");
    alerts->answer = false;
    dialogs->answers.push_back (temp.dir.getChildFile ("mybank"));
    click (page->saveButton);
    ASSERT_FALSE (alerts->asked.empty());
    EXPECT_EQ (alerts->asked.back(), "\"mybank.bpatch\" already exists. Replace it?");
    EXPECT_EQ (old.loadFileAsString(), "keep me");
}

TEST_F (LibrarianOverwrite, NothingIsSentFromTheSlotsWhileTheyAwaitAnAnswer)
{
    // A send while an item or a bank is on its way in would leave the slots showing what the
    // synth no longer holds. Refused from the click on: while the request waits to go out,
    // and while its answer comes in at the cable's rate.
    h.replyBytesPerSecond = 3125;
    const struct { RecordKind kind; bool bankRequest, bankSend; uint32_t msBeforeSend; } table[] {
        { RecordKind::patch, true, true, 500 },      // "Send patches" to the bank being received
        { RecordKind::pattern, false, true, 0 },     // the request still in the link's slot
        { RecordKind::sequence, true, false, 500 },
        { RecordKind::patch, false, false, 200 },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE ((int) row.kind);
        fillSlots (row.kind, 50);
        click (modeButton (row.kind));
        click (row.bankRequest ? page->bankButton : page->singleButton);
        h.pass(); // the link takes the status poll the last tick may have posted
        alerts->shown.clear();
        click (page->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        if (row.msBeforeSend > 0)
            h.runFor (row.msBeforeSend);
        click (row.bankSend ? page->bankButton : page->singleButton);

        const auto transfers = h.sim.receivedTransfers().size();
        alerts->shown.clear();
        alerts->asked.clear();
        click (page->sendButton);
        EXPECT_TRUE (alerts->asked.empty());
        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"),
                                                     juce::String ("The slots are still receiving: wait for the answer before sending from them.")));

        // Once the answer is in, the send goes.
        h.settle();
        h.tick();
        EXPECT_EQ (h.sim.receivedTransfers().size(), transfers);
        alerts->shown.clear();
        run (page->sendButton);
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_EQ (h.sim.receivedTransfers().size(), transfers + 1);
    }
}

TEST_F (LibrarianOverwrite, NothingIsCopiedIntoTheSlotsWhileTheyAwaitAnAnswer)
{
    // "<-- Copy all" while an item or a bank is on its way in: the answer would land over the
    // copies without a word. Refused as sends are, also when the question about the slots was
    // still open as the request went out.
    h.replyBytesPerSecond = 3125;
    auto editBuffer = [this] (int preset)
    {
        Bytes r (4096);
        window->getSettings().getEditBuffer (preset, r.data());
        return r;
    };
    const struct { const char* how; bool bankRequest; uint32_t msBeforeClick; bool filled, askedBeforeRequest; } table[] {
        { "a bank coming in", true, 500, false, false },
        { "an item's request still in the link's slot", false, 0, false, false },
        // Refused before the question about what the slots hold is asked.
        { "a bank coming in over filled slots", true, 500, true, false },
        { "the question open as a bank request went out", true, 500, true, true },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.how);
        page->getSlots().clear (RecordKind::patch);
        if (row.filled)
            fillSlots (RecordKind::patch, 70);
        click (page->patchesButton);
        click (row.bankRequest ? page->bankButton : page->singleButton);
        h.pass(); // the link takes the status poll the last tick may have posted
        alerts->shown.clear();
        alerts->asked.clear();
        alerts->answer.reset();

        if (row.askedBeforeRequest)
        {
            click (page->copyToSlotsButton);
            ASSERT_EQ (alerts->unanswered.size(), 1u);
        }
        click (page->requestButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        if (row.msBeforeClick > 0)
            h.runFor (row.msBeforeClick);
        if (row.askedBeforeRequest)
            alerts->reply (true);
        else
            click (page->copyToSlotsButton);

        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"),
                                                     juce::String ("The slots are still receiving: wait for the answer before copying into them.")));
        EXPECT_TRUE (alerts->unanswered.empty());
        EXPECT_EQ (alerts->asked.size(), row.askedBeforeRequest ? 1u : 0u);

        // What arrives is what the slots hold; then the copy goes.
        h.settle();
        h.tick();
        if (row.bankRequest)
            EXPECT_EQ (bank (RecordKind::patch), h.sim.patchBank (0));
        else
            EXPECT_EQ (slot (RecordKind::patch, 0), h.sim.currentPatch());
        alerts->shown.clear();
        alerts->answer = true;
        click (page->copyToSlotsButton);
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_EQ (slot (RecordKind::patch, 17), editBuffer (17));
    }
}

TEST_F (LibrarianOverwrite, NothingElseGoesIntoTheSlotsWhileTheyAwaitAnAnswer)
{
    // A drop, a factory bank, "Clear slots" and a file, each while a bank comes in: the bank
    // would replace them without a word when it lands. Refused as "<-- Copy all" is, at the
    // click, and at OK for those that ask first when the request went out while they asked.
    h.replyBytesPerSecond = 3125;
    Bytes fromFile;
    for (int i = 0; i < 50; ++i)
    {
        const auto r = record (RecordKind::patch, "From File", (uint8_t) i);
        fromFile.insert (fromFile.end(), r.begin(), r.end());
    }
    const auto file = writeFile ("mine.bpatch", fromFile);
    Bytes preset3 (4096);
    window->getSettings().getEditBuffer (2, preset3.data());
    const Bytes factory2 (FactoryBank::getBank (2), FactoryBank::getBank (2) + FactoryBank::bankSize);
    auto& slotList = *page->loadSaveList;
    auto& presetList = *page->presetsList;

    struct Command
    {
        const char* what;
        bool asks;
        std::function<void()> run;
        std::function<bool()> took;
    };
    const Command commands[] {
        { "preset 03 dropped on slot 05", false,
          [&]
          {
              clickRow (presetList, 2);
              const auto row = presetList.getDragSourceDescription (presetList.getSelectedRows());
              slotList.itemDropped ({ row, &presetList, slotList.getRowPosition (4, true).getCentre() });
          },
          [&] { return slot (RecordKind::patch, 4) == preset3; } },
        { "factory bank 2", true,
          [&] { page->factoryBankCombo.setSelectedId (3, juce::sendNotificationSync); },
          [&] { return bank (RecordKind::patch) == factory2; } },
        { "\"Clear slots\"", true,
          [&] { click (page->clearSlotsButton); },
          [&] { return bank (RecordKind::patch) == Bytes (LibrarianSlots::bankSize (RecordKind::patch), 0); } },
        { "a bank file loaded", true,
          [&]
          {
              dialogs->answers.push_back (file);
              click (page->loadButton);
          },
          [&] { return bank (RecordKind::patch) == fromFile; } },
    };

    const std::vector<std::pair<juce::String, juce::String>> refused {
        { "Sorry", "The slots are still receiving: wait for the answer before copying into them." }
    };
    click (page->bankButton);
    for (const auto& c : commands)
    {
        for (bool atOk : { false, true })
        {
            if (atOk && ! c.asks)
                continue;
            SCOPED_TRACE (juce::String (c.what) + (atOk ? ", OK'd after the request went out" : ", clicked"));
            fillSlots (RecordKind::patch, 70);
            const auto before = bank (RecordKind::patch);
            h.pass(); // the link takes the status poll the last tick may have posted
            alerts->shown.clear();
            alerts->asked.clear();
            dialogs->asked.clear();
            alerts->answer = true;

            if (atOk)
            {
                alerts->answer.reset();
                c.run();
                ASSERT_EQ (alerts->unanswered.size(), 1u);
            }
            click (page->requestButton);
            ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
            h.runFor (500);
            if (atOk)
                alerts->reply (true);
            else
                c.run();

            EXPECT_EQ (alerts->shown, refused);
            EXPECT_EQ (alerts->asked.size(), atOk ? 1u : 0u);
            if (! atOk)
                EXPECT_TRUE (dialogs->asked.empty()) << "a file was asked for while the slots receive";
            EXPECT_TRUE (alerts->unanswered.empty());
            EXPECT_EQ (bank (RecordKind::patch), before);

            // The bank lands whole; then the command goes.
            h.settle();
            h.tick();
            EXPECT_EQ (bank (RecordKind::patch), h.sim.patchBank (0));
            dialogs->answers.clear();
            alerts->shown.clear();
            alerts->answer = true;
            c.run();
            EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
            EXPECT_TRUE (c.took());
        }
    }
}
