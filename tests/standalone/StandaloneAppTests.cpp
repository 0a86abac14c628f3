// The Standalone application as a user meets it: the real binary on the display, driven by
// pointer and keys, ended the ways a desktop ends it. What it kept is read back from the
// settings file it writes, as the next start reads it.
#include "StandaloneOnScreen.h"

#include <csignal>
#include <functional>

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
