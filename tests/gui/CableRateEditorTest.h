#pragma once

#include "ControlBinding.h"
#include "CustomListBox.h"
#include "Firmware.h"
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "PanelControl.h"
#include "PatchPatternSequence.h"
#include "PluginSettings.h"
#include "ScriptedSeams.h"
#include "SimFieldMap.h"
#include "SimRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The whole editor as a user has it: every page in its tab, on the link in test mode against
// the simulated synth at the cable's rate (3125 bytes a second both ways), live screenshots
// on, the status poll running. Time passes as it does for the real link: a worker pass every
// 10 ms and a timer tick every 40 ms, unless a test holds the timer back. Clicks go to the real
// buttons and the tab bar; alerts and file dialogs are recorded and scripted.
class CableRateEditorTest : public ::testing::Test
{
protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr int editTab = 0, settingsTab = 1, librarianTab = 2, firmwareTab = 3;
    static constexpr uint32_t cableRate = 3125;
    static constexpr int patchSize = 4096;

    void SetUp() override
    {
        h.link.detachEditor();
        window = std::make_unique<HoldingWindowComponent> (*h.processor);
        scriptSeams (*window, alerts, dialogs);
        edit = window->getEditPage();
        librarian = window->getLibrarianPage();
        firmware = window->getFirmwarePage();
        ASSERT_TRUE (edit != nullptr && librarian != nullptr && firmware != nullptr);

        h.connect();
        h.settle();
        h.tick();
        // The slowest send rate a user can choose, so a settings reload (a host's state
        // restore) keeps the link near the cable's rate; the toggle reloads the settings, and
        // the cable's own rate goes in after it.
        settings().setInt (SettingId::MIDIsendRate, 7);
        click (edit->getLiveScreenshotToggle());
        ASSERT_TRUE (settings().getBool (SettingId::liveScreenshot));
        h.link.sendRate = cableRate;
        h.replyBytesPerSecond = cableRate;
        run (3000);
        ASSERT_GT (screenshotRequests(), 0) << "live screenshots are not running";
    }

    void TearDown() override { window.reset(); }

    PluginSettings& settings() { return h.processor->pluginSettings; }

    //==========================================================================================
    // Time

    // 10 ms of the link's life: the timer's tick when one is due (and not held), then the
    // worker pass it wakes.
    void step()
    {
        const bool tickDue = steps++ % 4 == 0;
        if (tickDue && ! timerHeld)
        {
            const bool outer = ! insideTick;
            insideTick = true;
            h.tick();
            if (outer)
                insideTick = false;
        }
        h.pass();
        h.clock.advance (10);
        // What pages post to the message loop (an asynchronous dialog) runs between ticks.
        if (tickDue && dispatchMessages)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        if (afterStep)
            afterStep();
    }

    void run (uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10)
            step();
    }

    // Runs until done() or for at most maxMs; true when done() held.
    bool runUntil (const std::function<bool()>& done, uint32_t maxMs)
    {
        for (uint32_t t = 0; t < maxMs; t += 10)
        {
            if (done())
                return true;
            step();
        }
        return done();
    }

    // The message thread is busy elsewhere: no tick for ms, the worker goes on; the late tick
    // then runs at once.
    void holdTimer (uint32_t ms)
    {
        timerHeld = true;
        run (ms);
        timerHeld = false;
        h.tick();
    }

    //==========================================================================================
    // The user's hands

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    static void click (juce::Button& b)
    {
        b.triggerClick();
        dispatch();
    }

    // A click on a tab of the window's tab bar.
    void showTab (int index)
    {
        auto* tab = window->getTabs()->getTabbedButtonBar().getTabButton (index);
        ASSERT_NE (tab, nullptr);
        click (*tab);
        ASSERT_EQ (window->getCurrentTabIndex(), index);
    }

    juce::Button& presetButton (int number) { return edit->getControl (33 + number).getSelectButton(); } // PRESET 1..5

    void choosePreset (int index) { edit->getPresetBox().setSelectedId (index + 1, juce::sendNotificationSync); }

    // "rename", the name typed into the box's field, and "rename" again to keep it.
    void rename (const juce::String& name)
    {
        click (edit->getRenameButton());
        for (auto* child : edit->getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (auto* field = label->getCurrentTextEditor())
                    field->setText (name, false);
        click (edit->getRenameButton());
    }

    // A knob of the panel turned to a new value, as a drag ends: the page posts the
    // parameter's record. Returns the record the synth must end up with.
    std::array<uint8_t, 4> turnKnob (int control, int value)
    {
        auto* knob = edit->getControl (control).getKnob();
        EXPECT_NE (knob, nullptr) << "control " << control;
        std::array<uint8_t, 4> record {};
        if (knob == nullptr)
            return record;
        knob->setValue (value, juce::sendNotificationSync);
        edit->getControl (control).getBinding (0).getNrpnRecord (record.data());
        return record;
    }

    // The librarian's mode, single or bank, and the destination item (1-based id).
    void chooseLibrarian (RecordKind kind, bool bank, int destinationId = 1)
    {
        click (kind == RecordKind::patch ? librarian->patchesButton
               : kind == RecordKind::pattern ? librarian->patternButton : librarian->sequencesButton);
        click (bank ? librarian->bankButton : librarian->singleButton);
        librarian->destinationCombo.setSelectedId (destinationId, juce::sendNotificationSync);
    }

    void clickLibrarianRow (int row) { librarian->loadSaveList->selectRow (row); }

    // Row 1 of the librarian's patches holds `patch`; Send to "Preset RAM: ramNumber".
    void sendFromLibrarian (const Bytes& patch, int ramNumber)
    {
        showTab (librarianTab);
        chooseLibrarian (RecordKind::patch, false, ramNumber);
        librarian->getSlots().store (RecordKind::patch, 1, patch.data());
        clickLibrarianRow (1);
        click (librarian->sendButton);
    }

    //==========================================================================================
    // What there is to see

    std::vector<Bytes> storedPresets()
    {
        std::vector<Bytes> all ((size_t) PluginSettings::numPresets, Bytes (patchSize));
        for (int i = 0; i < PluginSettings::numPresets; ++i)
            settings().getStoredPreset (i, all[(size_t) i].data());
        return all;
    }

    // The stored presets that differ from an earlier picture, as text.
    std::string changedPresets (const std::vector<Bytes>& before)
    {
        std::string out;
        const auto now = storedPresets();
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i])
                out += (out.empty() ? "" : ", ") + std::to_string (i + 1) + " (now \"" + SimRecord::nameOf (now[i].data())
                       + "\", was \"" + SimRecord::nameOf (before[i].data()) + "\")";
        return out;
    }

    Bytes librarianSlot (RecordKind kind, int index)
    {
        const auto* p = librarian->getSlots().slot (kind, index);
        return { p, p + recordSize (kind) };
    }

    Bytes librarianBank (RecordKind kind)
    {
        const auto* p = librarian->getSlots().bank (kind);
        return { p, p + LibrarianSlots::bankSize (kind) };
    }

    // The patch the synth plays for a program: programs 1..5 play its Preset RAM, which keeps
    // what was sent there, the others FLASH bank 0.
    Bytes programPatch (int program) const
    {
        if (program < KelvoSim::presetRamSlots)
            return h.sim.presetRam (program);
        const auto& bank = h.sim.patchBank (0);
        return { bank.begin() + program * patchSize, bank.begin() + (program + 1) * patchSize };
    }

    // A valid patch that neither the plug-in nor the sim holds yet.
    static Bytes freshPatch (const std::string& name, uint32_t seed)
    {
        return SimRecord::make (SimRecord::Kind::patch, name, seed);
    }

    // The record's value already stands in the patch (the sim's own field map decides).
    static bool holds (const Bytes& patch, const std::array<uint8_t, 4>& record)
    {
        auto copy = patch;
        if (! SimFieldMap::apply (copy.data(), record[0], record[1], record[2], record[3]))
            return false;
        return std::equal (copy.begin() + 8, copy.end(), patch.begin() + 8);
    }

    static Bytes withRecord (Bytes patch, const std::array<uint8_t, 4>& record)
    {
        SimFieldMap::apply (patch.data(), record[0], record[1], record[2], record[3]);
        SimRecord::stamp (SimRecord::Kind::patch, patch.data());
        return patch;
    }

    static std::string describe (const std::array<uint8_t, 4>& r)
    {
        return "(object " + std::to_string (r[0]) + ", parameter " + std::to_string (r[1]) + ", value "
               + std::to_string (r[2] * 128 + r[3] - 8192) + ")";
    }

    static std::string nameOf (const Bytes& record) { return SimRecord::nameOf (record.data()); }

    // Byte images compared with a short account of the first difference (whole images would
    // flood the log).
    static ::testing::AssertionResult sameBytes (const Bytes& actual, const Bytes& expected)
    {
        if (actual == expected)
            return ::testing::AssertionSuccess();
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size() << " were expected";
        size_t first = 0, count = 0;
        for (size_t i = actual.size(); i-- > 0;)
            if (actual[i] != expected[i])
            {
                first = i;
                ++count;
            }
        auto failure = ::testing::AssertionFailure() << count << " of " << actual.size() << " bytes differ, the first at "
                                                     << first;
        if (actual.size() == (size_t) patchSize)
            failure << " (holds \"" << nameOf (actual) << "\", expected \"" << nameOf (expected) << "\")";
        return failure;
    }

    // The last few texts a status line showed.
    juce::String recentStatus (int line, int count = 6) const
    {
        const auto& history = h.statusHistory[(size_t) line];
        juce::StringArray last;
        for (int i = juce::jmax (0, history.size() - count); i < history.size(); ++i)
            last.add (history[i]);
        return last.joinIntoString (" | ");
    }

    //==========================================================================================
    // Traffic

    int screenshotRequests() const { return (int) h.sentSysExWithCommand (16).size(); }
    int statusRequests() const { return (int) h.sentSysExWithCommand (17).size(); }
    int screenshotReplies() const { return h.receivedTransfersOf (43) + h.receivedTransfersOf (40); }

    // Packets of one command that reached the link's input so far.
    int packetsReceived (uint8_t command) const
    {
        int n = 0;
        for (auto& r : h.received)
            n += r.bytes.size() > 8 && r.bytes[0] == 0xF0 && r.bytes[7] == command ? 1 : 0;
        return n;
    }

    // The synth answers whoever asks it: here a request that this plug-in did not send (another
    // program on the same MIDI port, or the synth's own dump) brings its current patch to the
    // plug-in's input, behind whatever is already on the cable.
    void synthSendsItsPatchUnasked()
    {
        auto port = h.ports.openOutput (h.ports.getOutputNames().indexOf (LinkHarness::deviceName));
        ASSERT_NE (port, nullptr);
        const uint8_t getPatch[] { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2],
                                   KelvoSim::modelByte, KelvoSim::channel, 0, 20, 0, 0xF7 };
        port->sendNow (juce::MidiMessage (getPatch, (int) sizeof (getPatch)));
    }

    LinkHarness h;
    std::unique_ptr<HoldingWindowComponent> window;
    MainComponent* edit = nullptr;
    PatchPatternSequence* librarian = nullptr;
    Firmware* firmware = nullptr;
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    bool timerHeld = false;
    bool insideTick = false;
    bool dispatchMessages = false;
    uint64_t steps = 0;
    // Runs after every step (a test's watch on the traffic).
    std::function<void()> afterStep;
};
