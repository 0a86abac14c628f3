#pragma once

#include "HoldingWindowComponent.h"
#include "MainComponent.h"
#include "LinkHarness.h"
#include "PatchPatternSequence.h"
#include "PatchRecord.h"
#include "ScriptedSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The editor window on the link in test mode against the simulated synth, with the
// librarian tab shown and the dialogs and alerts scripted.
class LibrarianPageTest : public ::testing::Test
{
protected:
    LibrarianPageTest()
    {
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        scriptSeams (*window, alerts, dialogs);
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
    RecordingAlerts* alerts = nullptr;
};
