#pragma once

// The running Standalone on the display and where its editor's controls are, shared by the
// test files that drive the real binary.
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "Firmware.h"
#include "MainComponent.h"
#include "PatchPatternSequence.h"
#include "PluginSettings.h"
#include "StandaloneProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>

// Where the editor's controls are, found on an editor built here at the size the Standalone
// opens with (both start from the default settings).
class EditorMap
{
public:
    EditorMap()
        : editor (std::make_unique<HoldingWindowComponent> (*harness.processor))
    {
    }

    ~EditorMap() { editor.reset(); }

    int width() const { return editor->getWidth(); }
    int height() const { return editor->getHeight(); }

    // The centre of a control, relative to the editor's top left.
    StandaloneProcess::Point centreOf (juce::Component& c) const
    {
        const auto p = editor->getLocalArea (&c, c.getLocalBounds()).getCentre();
        return { p.x, p.y };
    }

    StandaloneProcess::Point tab (int index) const
    {
        return centreOf (*editor->getTabs()->getTabbedButtonBar().getTabButton (index));
    }

    HoldingWindowComponent& get() { return *editor; }

private:
    LinkHarness harness;
    std::unique_ptr<HoldingWindowComponent> editor;
};

// The running Standalone, its editor mapped.
class StandaloneOnScreen : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (map.width() > 0 && map.height() > 0); }

    // A failed test shows what the Standalone printed (it never writes into the test's own
    // output).
    void TearDown() override
    {
        const auto output = home.dir.getChildFile ("standalone-output.txt");
        if (HasFailure() && output.existsAsFile())
            std::cout << "What the Standalone printed (" << output.getFullPathName() << "):\n"
                      << output.loadFileAsString() << std::endl;
    }

    std::unique_ptr<StandaloneProcess> start()
    {
        auto app = std::make_unique<StandaloneProcess> (KELVO_STANDALONE_BINARY, home.dir.getFullPathName().toStdString());
        EXPECT_TRUE (app->started());
        EXPECT_TRUE (app->waitForMainWindow()) << "no main window; " << app->windowsOnScreen();
        EXPECT_TRUE (waitForEditorRunning (*app)) << "the editor's lights never went dark; " << app->windowsOnScreen();
        EXPECT_TRUE (giveMainWindowTheKeyboard (*app));
        return app;
    }

    // The editor's lights are built lit and go dark at the link's third timer tick: a dark
    // MIDI-out light shows the editor drawn and the link running.
    bool waitForEditorRunning (StandaloneProcess& app)
    {
        const auto light = map.centreOf (map.get().getLed (2));
        return StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            const auto origin = app.editorOrigin (map.width(), map.height());
            const auto c = app.colourAt ({ origin.x + light.x, origin.y + light.y });
            const auto r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
            return r < 0x20 && b < 0x20 && g > 0x50 && g < 0xa0; // the dark green, not the lit one
        });
    }

    // The colours along the middle of a control, and how often each shows: what it shows
    // changes them.
    std::map<unsigned long, int> coloursAcross (StandaloneProcess& app, juce::Component& c)
    {
        const auto origin = app.editorOrigin (map.width(), map.height());
        const auto centre = map.centreOf (c);
        std::map<unsigned long, int> seen;
        for (int dx = -c.getWidth() / 2 + 2; dx < c.getWidth() / 2 - 2; ++dx)
            ++seen[app.colourAt ({ origin.x + centre.x + dx, origin.y + centre.y })];
        return seen;
    }

    void clickInEditor (StandaloneProcess& app, StandaloneProcess::Point p)
    {
        const auto origin = app.editorOrigin (map.width(), map.height());
        app.click ({ origin.x + p.x, origin.y + p.y });
    }

    // "rename", the name typed and Enter, then "store": what the user did. The events
    // reach the Standalone in order, so each is taken after the one before.
    void renameAndStore (StandaloneProcess& app, const std::string& name)
    {
        auto& page = *map.get().getEditPage();
        clickInEditor (app, map.centreOf (page.getRenameButton()));
        app.type (name);
        app.pressKey (StandaloneProcess::returnKey);
        clickInEditor (app, map.centreOf (page.getStoreButton()));
    }

    // Everything typed and clicked before has been taken once a click on "Options" has been:
    // the Standalone handles its input in order. The menu opens as the button goes down, and
    // may take the release as a choice of its first item, "Audio/MIDI Settings...".
    bool waitForInputTaken (StandaloneProcess& app)
    {
        clickOptions (app);
        return StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            return app.hasWindowTitled ("menu") || app.hasWindowTitled ("Audio/MIDI Settings");
        });
    }

    // What a window manager does when a box in front of the main window goes: the main
    // window has the keyboard again, before anything more is typed. Its focus moving later,
    // in the middle of typing, would close a field being typed into.
    // A window that goes meanwhile (an answered close quits a moment later) ends the wait at
    // once: whoever expected it to stay says so.
    static ::testing::AssertionResult giveMainWindowTheKeyboard (StandaloneProcess& app)
    {
        const auto gone = [&] { return ! app.isRunning() || ! app.hasWindowTitled ("KelvoEditPlugin"); };
        const bool given = StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            if (gone() || app.hasKeyboardFocus ("KelvoEditPlugin"))
                return true;
            app.focusWindowTitled ("KelvoEditPlugin");
            return StandaloneProcess::waitUntil (2000, [&] { return gone() || app.hasKeyboardFocus ("KelvoEditPlugin"); });
        });
        if (given && ! gone())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (given ? "the main window went (" + app.exitDescription() + "); "
                                                       : std::string ("the main window did not take the keyboard; "))
                                             << app.windowsOnScreen();
    }

    // Answers the box or dialog of that title by a key (Return: OK, Escape: Cancel). On this
    // bare display no window manager hands a new box the keyboard: the test does, and presses
    // the key only while the box has it, so the key never reaches the window behind.
    static ::testing::AssertionResult answer (StandaloneProcess& app, const std::string& title, unsigned long key)
    {
        const bool answered = StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            if (! app.hasWindowTitled (title))
                return true;
            if (! app.hasKeyboardFocus (title))
            {
                app.focusWindowTitled (title);
                StandaloneProcess::waitUntil (2000, [&] { return app.hasKeyboardFocus (title) || ! app.hasWindowTitled (title); });
                return false;
            }
            app.pressKey (key);
            return app.waitUntilNoWindowTitled (title, 5000);
        });
        if (answered)
        {
            // The answer may quit the application: then there is no window to hand back to.
            auto handedBack = giveMainWindowTheKeyboard (app);
            return handedBack || ! app.isRunning() || ! app.hasWindowTitled ("KelvoEditPlugin") ? ::testing::AssertionSuccess()
                                                                                              : handedBack;
        }
        return ::testing::AssertionFailure() << "\"" << title << "\" stayed; " << app.windowsOnScreen();
    }

    // Escape to an open popup menu. With no window manager the keyboard stays wherever it was
    // (a box that has gone leaves it nowhere): the menu is handed it first, as for a box.
    static ::testing::AssertionResult dismissMenu (StandaloneProcess& app)
    {
        if (answer (app, "menu", StandaloneProcess::escapeKey))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the menu stayed open; " << app.windowsOnScreen();
    }

    static ::testing::AssertionResult answerQuestion (StandaloneProcess& app, unsigned long key)
    {
        return answer (app, "Please confirm", key);
    }

    static ::testing::AssertionResult shows (StandaloneProcess& app, const std::string& title)
    {
        if (app.waitForWindowTitled (title))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << title << "\"; " << app.windowsOnScreen();
    }

    // The window's own title bar: "Options" at its left, the close button at its right.
    static constexpr int titleBarHeight = 26;
    static StandaloneProcess::Point optionsButton (StandaloneProcess::Bounds w)
    {
        return { w.x + 8 + 30, w.y + 6 + (titleBarHeight - 8) / 2 };
    }

    void clickOptions (StandaloneProcess& app) { app.click (optionsButton (app.mainWindowBounds())); }

    void clickCloseButton (StandaloneProcess& app)
    {
        const auto w = app.mainWindowBounds();
        const int border = (w.width - map.width()) / 2;
        app.click ({ w.x + w.width - border - titleBarHeight / 2, w.y + border + titleBarHeight / 2 });
    }

    // An item of the Options menu, by its height above the menu's bottom edge (its last
    // item, "Reset to default state", is 12 up). The menu opens as "Options" goes down and
    // watches the button's present state: the button is held, the pointer taken to the item
    // until the menu lights it, and let go there, as a hand picks from a menu.
    void chooseFromMenu (StandaloneProcess& app, int fromMenuBottom)
    {
        const auto w = app.mainWindowBounds();
        app.movePointer (optionsButton (w));
        StandaloneProcess::pause (50);
        app.pressButton();
        // Let go whichever way this ends, once.
        struct Held
        {
            StandaloneProcess& app;
            bool down = true;
            void release() { if (std::exchange (down, false)) app.releaseButton(); }
            ~Held() { release(); }
        } held { app };
        ASSERT_TRUE (shows (app, "menu"));

        // The menu may show before it has its final place and size.
        StandaloneProcess::Bounds m;
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            const auto before = app.windowBounds ("menu");
            StandaloneProcess::pause (150);
            m = app.windowBounds ("menu");
            return m.height > 0 && m.x == before.x && m.y == before.y && m.width == before.width && m.height == before.height;
        })) << "the menu never settled; " << app.windowsOnScreen();

        // The item the menu opened under is lit already: the pointer goes by the last item, so
        // that the one wanted is seen unlit and then lit.
        auto lightUp = [&app] (StandaloneProcess::Point p)
        {
            const auto unlit = app.colourAt (p);
            app.movePointer (p);
            return StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return app.colourAt (p) != unlit; });
        };
        const auto itemAt = [&m] (int up) { return StandaloneProcess::Point { m.x + m.width / 2, m.y + m.height - up }; };
        const auto item = itemAt (fromMenuBottom);
        if (fromMenuBottom != 12)
            ASSERT_TRUE (lightUp (itemAt (12))) << "the last item did not light; " << app.windowsOnScreen();
        ASSERT_TRUE (lightUp (item)) << "the item under the pointer did not light; " << app.windowsOnScreen();
        // A release in the menu's first quarter of a second is no choice.
        StandaloneProcess::pause (300);
        held.release();
        // A release the menu did not count as a choice (seen once in many runs on a loaded
        // machine) leaves it open, the item under the pointer: a click on the item chooses it,
        // as a hand would click again.
        if (! app.waitUntilNoWindowTitled ("menu", 5000) && app.hasWindowTitled ("menu"))
            app.click (item);
        ASSERT_TRUE (app.waitUntilNoWindowTitled ("menu")) << "the menu stayed open; " << app.windowsOnScreen();
    }

    // The librarian's whole bank to the synth at the slowest rate: it takes over a minute to go
    // out, so it is still going whatever comes next, however slowly the machine runs the test.
    void sendBankSlowly (StandaloneProcess& app)
    {
        askToSendTheBank (app);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (answerQuestion (app, StandaloneProcess::returnKey));
        clickInEditor (app, map.tab (0));
    }

    // The factory bank into the slots, "Bank", then "Send patches": its question stands. A
    // click that did not take in "Bank" would make the send a single patch's, which goes out
    // unasked: the send button's text changes once the mode has, and the click is made again
    // until it has.
    void askToSendTheBank (StandaloneProcess& app)
    {
        auto& librarian = *map.get().getLibrarianPage();
        clickInEditor (app, map.tab (2));
        clickInEditor (app, map.centreOf (librarian.copyToSlotsButton));
        const auto singleSend = coloursAcross (app, librarian.sendButton);
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            clickInEditor (app, map.centreOf (librarian.bankButton));
            return StandaloneProcess::waitUntil (3000, [&] { return coloursAcross (app, librarian.sendButton) != singleSend; });
        })) << "\"Bank\" never took; " << app.windowsOnScreen();
        clickInEditor (app, map.centreOf (librarian.sendButton));
        ASSERT_TRUE (shows (app, "Please confirm")) << "the bank send did not ask";
    }

    void slowestSendRateOnDisk()
    {
        writeSettingsFile ([] (PluginSettings& s) { s.setInt (SettingId::MIDIsendRate, 7); });
    }

    // Setup data received from the synth, its save dialog cancelled and the backup kept.
    void keepUnsavedSetupData (StandaloneProcess& app)
    {
        clickInEditor (app, map.tab (3));
        clickInEditor (app, map.centreOf (map.get().getFirmwarePage()->getRequestSetupButton()));
        ASSERT_TRUE (shows (app, "Save setup data"));
        ASSERT_TRUE (answer (app, "Save setup data", StandaloneProcess::escapeKey));
        ASSERT_TRUE (shows (app, "Please confirm")) << "cancelling the save did not ask whether to discard";
        ASSERT_TRUE (answerQuestion (app, StandaloneProcess::escapeKey)); // Cancel: keep it
        clickInEditor (app, map.tab (0));
    }

    juce::File settingsFile() const { return home.dir.getChildFile (".config/KelvoEditPlugin.settings"); }

    // A settings file as the Standalone would have left it, with the plug-in's state changed
    // as `change` says.
    void writeSettingsFile (const std::function<void (PluginSettings&)>& change) const
    {
        PluginSettings store;
        change (store);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*store.createXml(), state);
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile file (settingsFile(), juce::PropertiesFile::Options());
        file.setValue ("filterState", state.toBase64Encoding());
        ASSERT_TRUE (file.save());
    }

    // What `read` finds in the plug-in's state as the settings file holds it, or why it can't
    // be read.
    juce::String fromSavedState (const std::function<juce::String (const PluginSettings&)>& read) const
    {
        const auto file = settingsFile();
        auto doc = juce::parseXML (file);
        if (doc == nullptr)
            return "(no settings file)";
        for (auto* value : doc->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") != "filterState")
                continue;
            juce::MemoryBlock state;
            if (! state.fromBase64Encoding (value->getStringAttribute ("val")))
                return "(state not readable)";
            auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            if (xml == nullptr)
                return "(state not readable)";
            PluginSettings store;
            store.loadFromXml (*xml);
            return read (store);
        }
        return "(no state in the settings file)";
    }

    // Preset 1's name as the settings file holds it, or why it can't be read.
    juce::String savedFirstPresetName() const
    {
        return fromSavedState ([] (const PluginSettings& store) { return store.getPresetName (0).trimEnd(); });
    }

    // Preset 1's name once the settings file holds it, or what it held at the deadline.
    ::testing::AssertionResult settingsFileNames (const juce::String& name) const
    {
        if (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return savedFirstPresetName() == name; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the settings file names \"" << savedFirstPresetName() << "\", not \"" << name << "\"";
    }

    TempFolder home { "kelvo-standalone" };
    EditorMap map;
};
