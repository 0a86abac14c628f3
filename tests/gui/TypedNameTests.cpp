#include "CableRateEditorTest.h"

// A preset name typed on the Edit page while the link's one request slot holds something else
// (a status poll, a bank request): whether the field closes with the editor or on "rename",
// the name reaches the preset.
using TypedName = CableRateEditorTest;

namespace
{
std::string trimmed (std::string s)
{
    while (! s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
} // namespace

TEST_F (TypedName, ReachesThePresetWhenTheSlotIsBusyAsTheFieldCloses)
{
    // The timer's poll, caught between its tick and the worker's pass that sends it.
    auto pollWaits = [this]
    {
        for (int i = 0; i < 1000; ++i)
        {
            h.tick();
            if (h.link.isRequestPending() && h.link.getPendingKind() == RequestKind::requestStatus)
                return;
            h.pass();
            h.clock.advance (10);
        }
        FAIL() << "no status poll was posted";
    };
    // The librarian's bank request, just posted.
    auto bankRequestWaits = [this]
    {
        const uint8_t bank = 1;
        ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatchBank, &bank, 1, ReplyDestination::librarian));
    };
    struct Case
    {
        const char* how;
        std::function<void()> holdSlot;
        bool closeEditor;
        bool hostChoosesAnotherProgram = false;
    };
    const Case cases[] {
        // Polls first: no poll goes while a bank's answer is still coming.
        { "a status poll waits, the editor closes", pollWaits, true },
        { "a status poll waits, \"rename\" is pressed again", pollWaits, false },
        { "a bank request waits, \"rename\" is pressed again", bankRequestWaits, false },
        { "a bank request waits, the editor closes", bankRequestWaits, true },
        { "a bank request waits, the host chooses another program, the editor closes", bankRequestWaits, true, true },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        if (window == nullptr)
        {
            window = std::make_unique<HoldingWindowComponent> (*h.processor);
            scriptSeams (*window, alerts, dialogs);
            edit = window->getEditPage();
            run (500);
        }
        const int preset = settings().getCurrentPresetIndex();
        const std::string typed = "Typed Name " + std::to_string (++n);

        click (edit->getRenameButton());
        ASSERT_TRUE (edit->isRenaming());
        c.holdSlot();
        ASSERT_TRUE (h.link.isRequestPending());
        for (auto* child : edit->getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (auto* field = label->getCurrentTextEditor())
                    field->setText (typed, false);
        const int other = preset + 3;
        const auto otherName = settings().getPresetName (other);
        if (c.hostChoosesAnotherProgram)
            h.processor->setCurrentProgram (other);

        if (c.closeEditor)
        {
            window.reset();
        }
        else
        {
            click (edit->getRenameButton());
            EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        }
        run (3000);

        EXPECT_EQ (settings().getPresetName (preset).trimEnd().toStdString(), typed);
        Bytes editBuffer (patchSize);
        settings().getEditBuffer (preset, editBuffer.data());
        EXPECT_EQ (trimmed (nameOf (editBuffer)), typed);
        EXPECT_EQ (settings().getPresetName (other), otherName);
        if (! c.closeEditor)
            EXPECT_TRUE (edit->getPresetBox().getText().trimEnd().endsWith (juce::String (typed))) << edit->getPresetBox().getText();
    }
}

TEST_F (TypedName, TheRealFieldsKeepWhatWasTypedOrPastedAsFarAsANameCan)
{
    // Both name fields, the Edit page's rename and the librarian's slot name, as the user
    // pastes into them, with the caret or a selection anywhere in the name shown.
    struct Case
    {
        const char* how;
        const char* start;     // the name the field opens with
        int from, to;          // the selection; equal: the caret
        const char* inserted;  // pasted, as UTF-8
        const char* shown;     // the field's text afterwards, padding trimmed
    };
    const Case cases[] {
        { "a pasted text of two lines over the whole name", "Old", 0, 16,
          u8"Grüße aus Köln\nÄrger über Öl 12", "Grusse aus Koln" },
        { "a tab pasted between words", "Pad", 3, 3, u8"\tStrings ü", "Pad Strings u" },
        // Ignoring the text after the caret would show 18 characters and store 16.
        { "into the middle of a 16-character name", "WWWWWWWWWWWWWWWW", 8, 8, "ab", "WWWWWWWWWWWWWWWW" },
        { "into the middle of a name with room for one", "WWWWWWWWWWWWWWW", 8, 8, "ab", "WWWWWWWWaWWWWWWW" },
    };

    // Through the clipboard; a typed character takes the same way in.
    auto paste = [] (juce::TextEditor& field, const Case& c)
    {
        field.setHighlightedRegion ({ c.from, c.to });
        juce::SystemClipboard::copyTextToClipboard (juce::String::fromUTF8 (c.inserted));
        field.paste();
    };

    const int preset = settings().getCurrentPresetIndex();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        const juce::String shown (c.shown);

        // The Edit page: "rename", the text in, Return.
        settings().setPresetName (preset, c.start);
        click (edit->getRenameButton());
        ASSERT_TRUE (edit->isRenaming());
        juce::TextEditor* field = nullptr;
        for (auto* child : edit->getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                field = label->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_EQ (field->getText().trimEnd(), juce::String (c.start));
        paste (*field, c);
        EXPECT_EQ (field->getText().trimEnd(), shown);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatch();
        EXPECT_FALSE (edit->isRenaming());
        run (3000);
        EXPECT_EQ (settings().getPresetName (preset).trimEnd(), shown) << "the preset";

        // A librarian slot, a new one each time so that the click selects it.
        const int row = (int) (&c - cases) + 2;
        librarian->getSlots().store (RecordKind::patch, row, freshPatch (c.start, 7).data());
        clickLibrarianRow (row);
        auto& slotName = librarian->nameEditor;
        ASSERT_EQ (slotName.getText().trimEnd(), juce::String (c.start));
        paste (slotName, c);
        dispatch();
        EXPECT_EQ (slotName.getText().trimEnd(), shown);
        EXPECT_EQ (juce::String (librarian->getSlots().rowName (RecordKind::patch, row)).trimEnd(), shown) << "the slot";
    }
}
