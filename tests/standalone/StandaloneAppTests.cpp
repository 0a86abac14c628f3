// The Standalone application as a user meets it: the real binary on the display, driven by
// pointer and keys, ended the ways a desktop ends it. What it kept is read back from the
// settings file it writes, as the next start reads it.
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "PatchPatternSequence.h"
#include "PluginSettings.h"
#include "StandaloneProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace
{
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

    std::unique_ptr<StandaloneProcess> start()
    {
        auto app = std::make_unique<StandaloneProcess> (KELVO_STANDALONE_BINARY, home.dir.getFullPathName().toStdString());
        EXPECT_TRUE (app->started());
        EXPECT_TRUE (app->waitForMainWindow());
        return app;
    }

    void clickInEditor (StandaloneProcess& app, StandaloneProcess::Point p)
    {
        const auto origin = app.editorOrigin (map.width(), map.height());
        app.click ({ origin.x + p.x, origin.y + p.y });
    }

    // "rename", the name typed and Enter, then "store": what the user did.
    void renameAndStore (StandaloneProcess& app, const std::string& name)
    {
        auto& page = *map.get().getEditPage();
        clickInEditor (app, map.centreOf (page.getRenameButton()));
        app.type (name);
        app.pressKey (StandaloneProcess::returnKey);
        StandaloneProcess::pause (300);
        clickInEditor (app, map.centreOf (page.getStoreButton()));
    }

    // Answers the question on screen by its key (Return: OK, Escape: Cancel). The box takes
    // the keyboard a moment after it shows, later on a slow machine: the key is pressed again
    // while the box stays.
    static bool answerQuestion (StandaloneProcess& app, unsigned long key)
    {
        StandaloneProcess::pause (300);
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            app.pressKey (key);
            if (StandaloneProcess::waitUntil (800, [&] { return ! app.hasWindowTitled ("Please confirm"); }))
                return true;
        }
        return false;
    }

    // The window's own title bar: "Options" at its left, the close button at its right.
    static constexpr int titleBarHeight = 26;
    void clickOptions (StandaloneProcess& app)
    {
        const auto w = app.mainWindowBounds();
        app.click ({ w.x + 8 + 30, w.y + 6 + (titleBarHeight - 8) / 2 });
    }

    void clickCloseButton (StandaloneProcess& app)
    {
        const auto w = app.mainWindowBounds();
        const int border = (w.width - map.width()) / 2;
        app.click ({ w.x + w.width - border - titleBarHeight / 2, w.y + border + titleBarHeight / 2 });
    }

    // An item of the Options menu, by its height above the menu's bottom edge (its last
    // item, "Reset to default state", is 12 up).
    void chooseFromMenu (StandaloneProcess& app, int fromMenuBottom)
    {
        clickOptions (app);
        ASSERT_TRUE (app.waitForWindowTitled ("menu"));
        const auto m = app.windowBounds ("menu");
        app.click ({ m.x + m.width / 2, m.y + m.height - fromMenuBottom });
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

    // Preset 1's name as the settings file holds it, or why it can't be read.
    juce::String savedFirstPresetName() const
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
            return store.getPresetName (0).trimEnd();
        }
        return "(no state in the settings file)";
    }

    TempFolder home { "kelvo-standalone" };
    EditorMap map;
};
} // namespace

// A store reaches the disk without the window being closed: the system ending the process at
// once (logout, shutdown) or killing it a few seconds later loses none of it, and the next
// start has it.
TEST_F (StandaloneOnScreen, AStoreOutlivesTheProcessEndingWithoutItsWindowClosing)
{
    struct Case { const char* how; int signalNumber; int waitMs; };
    const Case cases[] = {
        { "SIGTERM right after the store", SIGTERM, 100 },
        { "SIGINT right after the store", SIGINT, 100 },
        { "SIGKILL a few seconds after the store", SIGKILL, 4000 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        home.dir.getChildFile (".config").deleteRecursively();
        const juce::String name = "Killed Store";
        {
            auto app = start();
            renameAndStore (*app, name.toStdString());
            StandaloneProcess::pause (c.waitMs);
            app->signal (c.signalNumber);
            ASSERT_TRUE (app->waitForExit (10000));
            if (c.signalNumber != SIGKILL)
                EXPECT_TRUE (app->exitedCleanly());
        }
        EXPECT_EQ (savedFirstPresetName(), name);

        // The next start takes it up: ended again at once, it writes back what it loaded.
        auto again = start();
        again->signal (SIGTERM);
        ASSERT_TRUE (again->waitForExit (10000));
        EXPECT_EQ (savedFirstPresetName(), name);
    }
}

// The window's own menu asks before it replaces the user's presets: "Reset to default state"
// and "Load a saved state...". Cancel keeps everything; OK goes on.
TEST_F (StandaloneOnScreen, TheMenuAsksBeforeReplacingTheStoredPresets)
{
    struct Case
    {
        const char* item;
        int fromMenuBottom; // the item's centre, up from the menu's bottom edge
        std::function<void (StandaloneProcess&)> checkAfterOk;
    };
    const Case cases[] = {
        { "Reset to default state", 12, [this] (StandaloneProcess& app)
          {
              StandaloneProcess::pause (2500);
              EXPECT_NE (savedFirstPresetName(), "Reset Guard");
              EXPECT_TRUE (app.isRunning());
          } },
        { "Load a saved state...", 44, [] (StandaloneProcess& app)
          {
              EXPECT_TRUE (app.waitForWindowTitled ("Load a saved state")) << "no file was asked for";
              app.pressKey (StandaloneProcess::escapeKey);
          } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        home.dir.getChildFile (".config").deleteRecursively();
        auto app = start();
        renameAndStore (*app, "Reset Guard");

        chooseFromMenu (*app, c.fromMenuBottom);
        ASSERT_TRUE (app->waitForWindowTitled ("Please confirm")) << "it did not ask";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
        StandaloneProcess::pause (2500);
        EXPECT_EQ (savedFirstPresetName(), "Reset Guard");
        EXPECT_FALSE (app->hasWindowTitled ("Load a saved state"));

        chooseFromMenu (*app, c.fromMenuBottom);
        ASSERT_TRUE (app->waitForWindowTitled ("Please confirm"));
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
        c.checkAfterOk (*app);
    }
}

// The close button and the window manager's close both go through the question while a bank
// goes out to the synth; Cancel keeps the application running, OK quits it.
TEST_F (StandaloneOnScreen, ClosingWhileABankGoesOutAsksFirst)
{
    // At the slowest rate the bank takes over a minute to go out: it is still going when the
    // last close comes, however slowly the machine runs the test.
    writeSettingsFile ([] (PluginSettings& s) { s.setInt (SettingId::MIDIsendRate, 7); });
    auto app = start();
    auto& librarian = *map.get().getLibrarianPage();
    clickInEditor (*app, map.tab (2));
    clickInEditor (*app, map.centreOf (librarian.copyToSlotsButton));
    clickInEditor (*app, map.centreOf (librarian.bankButton));
    clickInEditor (*app, map.centreOf (librarian.sendButton));
    ASSERT_TRUE (app->waitForWindowTitled ("Please confirm")) << "the bank send did not ask";
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
    StandaloneProcess::pause (500);

    const std::pair<const char*, std::function<void()>> closes[] = {
        { "the window manager", [&] { app->askMainWindowToClose(); } },
        { "the close button", [&] { clickCloseButton (*app); } },
    };
    for (auto& [how, close] : closes)
    {
        SCOPED_TRACE (how);
        close();
        ASSERT_TRUE (app->waitForWindowTitled ("Please confirm")) << "closing did not ask";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
        EXPECT_TRUE (app->isRunning());
    }

    clickCloseButton (*app);
    ASSERT_TRUE (app->waitForWindowTitled ("Please confirm"));
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
    EXPECT_TRUE (app->waitForExit (10000));
    EXPECT_TRUE (app->exitedCleanly());
}

// A store that cannot reach the disk is said, not lost in silence.
TEST_F (StandaloneOnScreen, AWriteThatFailsIsSaid)
{
    // Where the settings file belongs, a folder: every write of it fails.
    home.dir.getChildFile (".config/KelvoEditPlugin.settings").createDirectory();
    auto app = start();
    EXPECT_FALSE (app->hasWindowTitled ("Error"));
    renameAndStore (*app, "Nowhere To Go");
    EXPECT_TRUE (app->waitForWindowTitled ("Error", 8000)) << "the failed write was not said";
}
