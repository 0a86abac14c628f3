#pragma once

#include "HoldingWindowComponent.h"
#include "MainComponent.h"
#include "LinkHarness.h"
#include "PatchPatternSequence.h"
#include "PatchRecord.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

// The editor window on the link in test mode against the simulated synth, with the
// librarian tab shown and the dialogs and alerts scripted.
class LibrarianPageTest : public ::testing::Test
{
protected:
    struct ScriptedDialogs final : FileDialogProvider
    {
        std::optional<juce::File> chooseFile (const FileDialogRequest& request) override
        {
            requests.push_back (request);
            if (answers.empty())
                return std::nullopt;
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        std::deque<std::optional<juce::File>> answers;
        std::vector<FileDialogRequest> requests;
    };

    struct RecordedAlerts final : AlertPresenter
    {
        void showAlert (const juce::String& title, const juce::String& text) override { shown.push_back ({ title, text }); }
        std::vector<std::pair<juce::String, juce::String>> shown;
    };

    LibrarianPageTest()
    {
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        auto d = std::make_unique<ScriptedDialogs>();
        auto a = std::make_unique<RecordedAlerts>();
        dialogs = d.get();
        alerts = a.get();
        window->setFileDialogProvider (std::move (d));
        window->setAlertPresenter (std::move (a));
        window->getTabs()->setCurrentTabIndex (2);
        page = window->getLibrarianPage();
    }

    ~LibrarianPageTest() override { window.reset(); }

    // A click as the user makes it; the button reports on the message loop.
    static void click (juce::Button& b)
    {
        b.triggerClick();
        pump();
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    // Typing into the name box: replaces its text as a user would, through its input filter.
    void type (const juce::String& text)
    {
        page->nameEditor.selectAll();
        page->nameEditor.insertTextAtCaret (text);
        pump();
    }

    // A click on a row of a list, with the list's model told.
    static void clickRow (CustomListBox& list, int row) { list.selectRow (row); }

    static std::vector<uint8_t> record (RecordKind kind, const char* name, uint8_t fill)
    {
        std::vector<uint8_t> r (recordSize (kind), fill);
        setPatchName (name, r.data());
        stampRecordHeader (kind, r.data());
        return r;
    }

    std::vector<uint8_t> slot (RecordKind kind, int index)
    {
        const auto* p = page->getSlots().slot (kind, index);
        return { p, p + recordSize (kind) };
    }

    std::vector<uint8_t> bank (RecordKind kind)
    {
        const auto* p = page->getSlots().bank (kind);
        return { p, p + LibrarianSlots::bankSize (kind) };
    }

    juce::String rowText (int row) const { return page->loadSaveRows[row]->text; }
    juce::String presetRowText (int row) const { return page->presetRows[row]->text; }

    juce::Button& modeButton (RecordKind kind)
    {
        switch (kind)
        {
            case RecordKind::pattern:  return page->patternButton;
            case RecordKind::sequence: return page->sequencesButton;
            case RecordKind::patch:    break;
        }
        return page->patchesButton;
    }

    LinkHarness h;
    std::unique_ptr<HoldingWindowComponent> window;
    PatchPatternSequence* page = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    RecordedAlerts* alerts = nullptr;
};
