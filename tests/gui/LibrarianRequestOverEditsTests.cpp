#include "LibrarianPageFixture.h"
#include "LibrarianTexts.h"
#include "MIDIProcessor.h"

#include <algorithm>
#include <optional>
#include <string>

// A request's answer replaces the slots it fills: slot edits saved nowhere go with them. Met
// as the user meets it, on the page against the simulated synth at the cable's rate.
namespace
{
using Bytes = std::vector<uint8_t>;
constexpr uint8_t requestCommands[] { 20, 21, 25, 26, 30, 31 }; // patch(es), pattern(s), sequence(s)

// A slot's name as its row and the name box show it: 16 characters.
juce::String padded (const juce::String& name) { return name.paddedRight (' ', 16); }
} // namespace

class LibrarianRequestOverEdits : public LibrarianPageTest
{
protected:
    LibrarianRequestOverEdits()
    {
        h.connect();
        h.replyBytesPerSecond = 3125;
    }

    void fillSlots (RecordKind kind)
    {
        for (int i = 0; i < LibrarianSlots::slotCount (kind); ++i)
            page->getSlots().store (kind, i, record (kind, ("Slot " + std::to_string (i + 1)).c_str(), (uint8_t) (40 + i)).data());
        page->refreshRows();
    }

    // Rows renamed by typing into the name box, as the user does.
    void renameRows (const std::vector<int>& rows)
    {
        for (int r : rows)
        {
            clickRow (*page->loadSaveList, r);
            type ("Keep Me " + juce::String (r + 1));
        }
    }

    const Bytes& simBank (RecordKind kind, int b)
    {
        return kind == RecordKind::patch ? h.sim.patchBank (b)
             : kind == RecordKind::pattern ? h.sim.patternBank (b) : h.sim.sequenceBank (b);
    }

    const Bytes& simCurrent (RecordKind kind)
    {
        return kind == RecordKind::patch ? h.sim.currentPatch()
             : kind == RecordKind::pattern ? h.sim.currentPattern() : h.sim.currentSequence();
    }

    // The rows' texts, for a failure to say what the slots hold.
    std::string rows() const
    {
        juce::StringArray texts;
        for (auto* r : page->loadSaveRows)
            texts.add (r->text.trimEnd());
        return texts.joinIntoString (" | ").toStdString();
    }

    size_t requestsSent() const
    {
        const auto& c = h.sim.receivedCommands();
        return (size_t) std::count_if (c.begin(), c.end(), [] (auto& r)
        {
            return std::find (std::begin (requestCommands), std::end (requestCommands), r.command) != std::end (requestCommands);
        });
    }

    // What the slots would hold if the request's answer landed: the synth's bank 1, or its
    // current item in `row`.
    Bytes answered (RecordKind kind, bool bankRequest, int row)
    {
        if (bankRequest)
            return simBank (kind, 1);
        auto b = bank (kind);
        std::copy (simCurrent (kind).begin(), simCurrent (kind).end(), b.begin() + (long) ((size_t) row * recordSize (kind)));
        return b;
    }
};

TEST_F (LibrarianRequestOverEdits, ARequestOverEditedSlotsAsksFirstNamingThem)
{
    const struct
    {
        const char* what;
        RecordKind kind;
        bool bank;
        std::vector<int> renamed;
        int row;                     // selected at the click: where a single item lands
        std::optional<bool> answer;  // none: nothing is asked
        const char* question;
    } table[] {
        { "bank over edited slots, OK", RecordKind::patch, true, { 4, 5, 6, 7, 8, 9 }, 0, true,
          "Request patches over the 50 patch slots? What they hold is lost, and the edited patch slots 05 to 10 are not saved." },
        { "bank over edited slots, Cancel", RecordKind::pattern, true, { 2, 6 }, 0, false,
          "Request patterns over the 8 pattern slots? What they hold is lost, and the edited pattern slots 03, 07 are not saved." },
        { "single into the edited slot, OK", RecordKind::patch, false, { 9 }, 9, true,
          "Request patch over slot 10? What it holds is lost, and the edited patch slot 10 is not saved." },
        { "single into the edited slot, Cancel", RecordKind::sequence, false, { 1, 5 }, 5, false,
          "Request sequence over slot 06? What it holds is lost, and the edited sequence slot 06 is not saved." },
        { "single into an unedited slot, others edited", RecordKind::patch, false, { 4, 9 }, 3, std::nullopt, "" },
        { "bank over slots without edits", RecordKind::sequence, true, {}, 0, std::nullopt, "" },
        { "single over a slot without edits", RecordKind::pattern, false, {}, 2, std::nullopt, "" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.what);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        if (row.bank)
            page->destinationCombo.setSelectedId (2, juce::sendNotificationSync); // "FLASH bank: 1"
        fillSlots (row.kind);
        renameRows (row.renamed);
        clickRow (*page->loadSaveList, row.row);
        h.pass(); // the link takes the status poll the last tick may have posted

        const auto before = bank (row.kind);
        const auto expected = answered (row.kind, row.bank, row.row);
        const auto requests = requestsSent();
        alerts->asked.clear();
        alerts->shown.clear();
        alerts->answer.reset();

        click (page->requestButton);
        if (row.answer.has_value())
        {
            ASSERT_EQ (alerts->asked.size(), 1u);
            EXPECT_EQ (alerts->asked[0], row.question);
            // Nothing goes out while the question stands.
            h.runFor (1000);
            EXPECT_EQ (requestsSent(), requests);
            EXPECT_FALSE (window->getMidiProcessor().isAwaitingLibrarianReply());
            alerts->reply (*row.answer);
        }
        else
        {
            EXPECT_TRUE (alerts->asked.empty()) << alerts->asked[0];
        }

        h.settle();
        h.tick();
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        const bool goes = row.answer.value_or (true);
        EXPECT_EQ (requestsSent(), requests + (goes ? 1u : 0u));
        EXPECT_TRUE (bank (row.kind) == (goes ? expected : before)) << "the slots hold " << rows();
        if (! goes)
            EXPECT_EQ (page->getSlots().editedSlots (row.kind), row.renamed);
        // Edits in slots the answer does not fill stay edits.
        if (goes && ! row.bank)
            for (int r : row.renamed)
                if (r != row.row)
                    EXPECT_EQ (rowText (r), LibrarianTexts::rowText (r, padded ("Keep Me " + juce::String (r + 1))));
    }
}

TEST_F (LibrarianRequestOverEdits, ARenameWhileTheSlotsAwaitAnAnswerIsRefusedAndTheNameKept)
{
    const struct { const char* what; RecordKind kind; bool bank; uint32_t msBeforeTyping; } table[] {
        { "a bank coming in", RecordKind::pattern, true, 500 },
        { "an item's request still in the link's slot", RecordKind::patch, false, 0 },
        { "an item coming in", RecordKind::sequence, false, 300 },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.what);
        click (modeButton (row.kind));
        click (row.bank ? page->bankButton : page->singleButton);
        fillSlots (row.kind);
        clickRow (*page->loadSaveList, 4);
        h.pass();
        alerts->shown.clear();
        alerts->asked.clear();

        click (page->requestButton);
        ASSERT_TRUE (alerts->asked.empty()) << alerts->asked[0];
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        if (row.msBeforeTyping > 0)
            h.runFor (row.msBeforeTyping);
        ASSERT_TRUE (window->getMidiProcessor().isAwaitingLibrarianReply());
        const auto before = slot (row.kind, 4);

        type ("During Recv");
        ASSERT_EQ (alerts->shown.size(), 1u);
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"),
                                                     juce::String ("The slots are still receiving: wait for the answer before renaming them.")));
        EXPECT_EQ (page->nameEditor.getText(), padded ("Slot 5"));
        EXPECT_EQ (rowText (4), "[05] " + padded ("Slot 5"));
        EXPECT_TRUE (slot (row.kind, 4) == before) << "the slots hold " << rows();
        EXPECT_TRUE (page->getSlots().editedSlots (row.kind).empty());

        // The answer lands as asked for; then a rename is taken.
        h.settle();
        h.tick();
        EXPECT_TRUE ((row.bank ? bank (row.kind) : slot (row.kind, 4)) == (row.bank ? simBank (row.kind, 0) : simCurrent (row.kind)))
            << "the slots hold " << rows();
        alerts->shown.clear();
        type ("After Recv");
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_EQ (rowText (4), "[05] " + padded ("After Recv"));
        EXPECT_EQ (page->getSlots().editedSlots (row.kind), std::vector<int> { 4 });
    }
}

TEST_F (LibrarianRequestOverEdits, ANameTypedJustBeforeACloseWhileTheSlotsReceiveIsRefusedWithoutASecondBox)
{
    // The close asks its own question; a refusal beside it would be a second box at once.
    click (page->bankButton);
    fillSlots (RecordKind::patch);
    clickRow (*page->loadSaveList, 2);
    click (page->requestButton);
    h.runFor (500);
    alerts->shown.clear();
    alerts->asked.clear();
    alerts->answer.reset();

    // Typed and closed in one burst: the field's report comes after the close.
    page->nameEditor.selectAll();
    page->nameEditor.insertTextAtCaret ("Closing");
    window->confirmClose ([] { FAIL() << "closed unasked"; });
    pump();

    EXPECT_EQ (alerts->asked.size(), 1u);
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    EXPECT_EQ (page->nameEditor.getText(), padded ("Slot 3"));
    EXPECT_EQ (rowText (2), "[03] " + padded ("Slot 3"));
    alerts->reply (false);
}
