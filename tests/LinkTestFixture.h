#pragma once

#include "Clock.h"
#include "MIDIDeviceListBox.h"
#include "MIDITransceiver.h"
#include "VirtualMidiBackend.h"

#include <gtest/gtest.h>

// The link's lower two layers on virtual ports and a manual clock, with no threads: paced
// packets leave only when a test calls deliverDueOutputs.
class TestLink final : public MIDITransceiver
{
public:
    TestLink (VirtualMidiBackend& ports, Clock& time)
        : MIDITransceiver (LinkOptions { &ports, &time, false })
    {
    }

    ~TestLink() override { stopThread (1000); }

    LinkEditorView* getEditor() override { return nullptr; }
    KelvoPluginParameter* findHostParameter (int, int) override { return nullptr; }
    void applyParameterToPatch (const uint8_t*) override {}
    void run() override {}

    // Selects or deselects one row as a click does, with the box's model told.
    void click (bool isInput, int row)
    {
        auto* box = isInput ? getInputListBox() : getOutputListBox();
        box->flipRowSelection (row);
    }

    bool isOpen (bool isInput, int row)
    {
        auto entry = getDeviceEntry (row, isInput);
        return entry != nullptr && (isInput ? entry->input != nullptr : entry->output != nullptr);
    }

    juce::StringArray listedNames (bool isInput)
    {
        juce::StringArray names;
        for (auto* entry : copyDeviceList (isInput))
            names.add (entry->name);
        return names;
    }
};

// Every test starts from an idle process: the busy window is process-wide.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override { MIDITransceiver::resetBusyWindow(); }
    void TearDown() override { MIDITransceiver::resetBusyWindow(); }

    static juce::StringArray names (std::initializer_list<const char*> list)
    {
        juce::StringArray a;
        for (auto* s : list)
            a.add (s);
        return a;
    }

    ManualClock clock { 1000 };
    VirtualMidiBackend backend;
};
