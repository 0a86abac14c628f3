// The Standalone application as a user meets it: the real binary on the display, driven by
// pointer and keys, ended the ways a desktop ends it. What it kept is read back from the
// settings file it writes, as the next start reads it.
#include "StandaloneOnScreen.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A store reaches the disk without the window being closed: the system ending the process
// (logout, shutdown) has it written and the process gone without a question, also while a
// bank goes out or a received backup is kept unsaved, which a close would ask about, and while
// a dialog is open (ended cleanly: no box outlives what it shows); a kill
// once it is on disk loses none of it. The next start has it.
TEST_F (StandaloneOnScreen, AStoreOutlivesTheProcessEndingWithoutItsWindowClosing)
{
    enum class Meanwhile { nothing, bankGoingOut, backupKept, audioSettingsOpen };
    struct Case { const char* how; int signalNumber; Meanwhile meanwhile; };
    const Case cases[] = {
        { "SIGTERM right after the store", SIGTERM, Meanwhile::nothing },
        { "SIGINT right after the store", SIGINT, Meanwhile::nothing },
        { "SIGTERM while a bank goes out", SIGTERM, Meanwhile::bankGoingOut },
        { "SIGINT while a bank goes out", SIGINT, Meanwhile::bankGoingOut },
        { "SIGTERM while received setup data is kept unsaved", SIGTERM, Meanwhile::backupKept },
        { "SIGINT while received setup data is kept unsaved", SIGINT, Meanwhile::backupKept },
        { "SIGTERM while the audio settings are open", SIGTERM, Meanwhile::audioSettingsOpen },
        { "SIGKILL once the store is on disk", SIGKILL, Meanwhile::nothing },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // The signal's write is told from the timed one (a second after changes pause) only
        // when the signal comes first; a machine slow enough for the timed write to win
        // tries again.
        juce::String name;
        for (int attempt = 1; attempt <= 3 && name.isEmpty(); ++attempt)
        {
            home.dir.getChildFile (".config").deleteRecursively();
            if (c.meanwhile == Meanwhile::bankGoingOut)
                slowestSendRateOnDisk();
            auto app = start();
            if (c.meanwhile == Meanwhile::bankGoingOut)
                sendBankSlowly (*app);
            if (c.meanwhile == Meanwhile::backupKept)
                keepUnsavedSetupData (*app);
            if (HasFatalFailure())
                return;

            const juce::String typed = "Killed Store " + juce::String (attempt);
            renameAndStore (*app, typed.toStdString());
            if (c.signalNumber == SIGKILL)
            {
                ASSERT_TRUE (settingsFileNames (typed)) << "the store never reached the disk";
            }
            else
            {
                // The store has been taken once a later click has.
                if (c.meanwhile == Meanwhile::audioSettingsOpen)
                {
                    chooseFromMenu (*app, 100);
                    ASSERT_TRUE (shows (*app, "Audio/MIDI Settings"));
                }
                else
                {
                    ASSERT_TRUE (waitForInputTaken (*app)) << "the menu did not open; " << app->windowsOnScreen();
                }
                // The open dialog is what its row is about, whichever write came first.
                if (savedFirstPresetName() == typed && c.meanwhile != Meanwhile::audioSettingsOpen)
                {
                    std::cout << "[ NOTE     ] the timed write came before the signal (attempt " << attempt << ")" << std::endl;
                    continue;
                }
            }
            app->signal (c.signalNumber);
            ASSERT_TRUE (app->waitForExit()) << "it did not end; " << app->windowsOnScreen();
            if (c.signalNumber != SIGKILL)
            {
                EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();
            }
            name = typed;
        }
        ASSERT_FALSE (name.isEmpty()) << "the timed write came before the signal at every attempt";
        EXPECT_EQ (savedFirstPresetName(), name);

        // The next start takes it up: ended again at once, it writes back what it loaded.
        auto again = start();
        again->signal (SIGTERM);
        ASSERT_TRUE (again->waitForExit()) << again->windowsOnScreen();
        EXPECT_EQ (savedFirstPresetName(), name);
    }
}

// The window's own menu asks before it replaces the user's presets: "Reset to default state"
// and "Load a saved state...". Cancel keeps everything; OK goes on. Once a preset is renamed
// and stored, the reset's question names the stored presets: a store leaves the edit buffer
// as stored, so only a comparison with the factory bank tells that they are the user's own.
TEST_F (StandaloneOnScreen, TheMenuAsksBeforeReplacingTheStoredPresets)
{
    struct Case
    {
        const char* item;
        int fromMenuBottom; // the item's centre, up from the menu's bottom edge
        bool asksOverFactoryPresets;
        std::function<void (StandaloneProcess&)> checkAfterOk;
    };
    const Case cases[] = {
        { "Reset to default state", 12, true, [this] (StandaloneProcess& app)
          {
              EXPECT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs,
                                                         [this] { return savedFirstPresetName() != "Reset Guard"; }))
                  << "the stored presets were not reset";
              EXPECT_TRUE (app.isRunning());
          } },
        { "Load a saved state...", 44, false, [] (StandaloneProcess& app)
          {
              EXPECT_TRUE (shows (app, "Load a saved state")) << "no file was asked for";
              EXPECT_TRUE (answer (app, "Load a saved state", StandaloneProcess::escapeKey));
          } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        home.dir.getChildFile (".config").deleteRecursively();
        auto app = start();

        // The question's text is painted, not published; the box is laid out around it, so a
        // longer text makes a larger box. Over the factory presets a reset names only the
        // settings.
        int factoryQuestionArea = 0;
        if (c.asksOverFactoryPresets)
        {
            chooseFromMenu (*app, c.fromMenuBottom);
            ASSERT_TRUE (shows (*app, "Please confirm")) << "it did not ask";
            const auto box = app->windowBounds ("Please confirm");
            factoryQuestionArea = box.width * box.height;
            ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
        }

        renameAndStore (*app, "Reset Guard");
        ASSERT_TRUE (settingsFileNames ("Reset Guard"));

        // Asked twice: after Cancel the presets are still the user's, and it asks again.
        for (const auto key : { StandaloneProcess::escapeKey, StandaloneProcess::returnKey })
        {
            chooseFromMenu (*app, c.fromMenuBottom);
            ASSERT_TRUE (shows (*app, "Please confirm")) << "it did not ask";
            const auto box = app->windowBounds ("Please confirm");
            if (c.asksOverFactoryPresets)
            {
                EXPECT_GT (box.width * box.height, factoryQuestionArea) << "the question does not name the stored presets";
            }
            ASSERT_TRUE (answerQuestion (*app, key));
            if (key == StandaloneProcess::escapeKey)
            {
                EXPECT_EQ (savedFirstPresetName(), "Reset Guard");
                EXPECT_FALSE (app->hasWindowTitled ("Load a saved state"));
            }
        }
        c.checkAfterOk (*app);
    }
}

// The close button and the window manager's close both go through the question while a bank
// goes out to the synth; Cancel keeps the application running, OK quits it.
TEST_F (StandaloneOnScreen, ClosingWhileABankGoesOutAsksFirst)
{
    slowestSendRateOnDisk();
    auto app = start();
    sendBankSlowly (*app);
    if (HasFatalFailure())
        return;

    const std::pair<const char*, std::function<void()>> closes[] = {
        { "the window manager", [&] { app->askMainWindowToClose(); } },
        { "the close button", [&] { clickCloseButton (*app); } },
    };
    for (auto& [how, close] : closes)
    {
        SCOPED_TRACE (how);
        close();
        ASSERT_TRUE (shows (*app, "Please confirm")) << "closing did not ask";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
        EXPECT_TRUE (app->isRunning());
    }

    clickCloseButton (*app);
    ASSERT_TRUE (shows (*app, "Please confirm"));
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
    EXPECT_TRUE (app->waitForExit()) << app->windowsOnScreen();
    EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();
}

namespace
{
// Each write of the settings file starts with a new file beside it, written and then moved
// over the old one: counting the files made in the folder counts the attempts.
class WriteAttempts
{
public:
    explicit WriteAttempts (const juce::File& folder)
        : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0)
            inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_CREATE);
    }

    ~WriteAttempts()
    {
        if (fd >= 0)
            ::close (fd);
    }

    // Attempts seen since the last call.
    int take()
    {
        int n = 0;
        alignas (inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
            for (char* p = buffer; p < buffer + got; p += sizeof (inotify_event) + reinterpret_cast<inotify_event*> (p)->len)
                ++n;
        return n;
    }

    bool waitFor (int attempts)
    {
        int seen = 0;
        return StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return (seen += take()) >= attempts; });
    }

private:
    int fd;
};

// A file that nobody, not even the superuser, may replace while this is set: every write of
// it fails at the last step.
bool setImmutable (const juce::File& file, bool on)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (fd);
    return done;
}
} // namespace

// A store that cannot reach the disk is said, once however often the write is tried again;
// once a write has worked, the next failure is said again.
TEST_F (StandaloneOnScreen, AWriteThatFailsIsSaidOncePerSpellOfFailures)
{
    writeSettingsFile ([] (PluginSettings&) {});
    const auto settings = settingsFile();
    if (! setImmutable (settings, true))
        GTEST_SKIP() << "a file cannot be made unreplaceable here (it takes the right to set the immutable flag)";
    struct Writable { juce::File file; ~Writable() { setImmutable (file, false); } } const writable { settings };

    WriteAttempts attempts (settings.getParentDirectory());
    auto app = start();
    EXPECT_FALSE (app->hasWindowTitled ("Error"));
    renameAndStore (*app, "Nowhere To Go");
    ASSERT_TRUE (shows (*app, "Error")) << "the failed write was not said";
    ASSERT_TRUE (answer (*app, "Error", StandaloneProcess::returnKey));

    attempts.take();
    ASSERT_TRUE (attempts.waitFor (3)) << "the write was not tried again";
    EXPECT_FALSE (app->hasWindowTitled ("Error")) << "a retry that failed too was said again";

    // The next try works,
    ASSERT_TRUE (setImmutable (settings, false));
    ASSERT_TRUE (settingsFileNames ("Nowhere To Go"));

    // and a failure of a later change is said again.
    ASSERT_TRUE (setImmutable (settings, true));
    renameAndStore (*app, "Still Nowhere");
    EXPECT_TRUE (shows (*app, "Error")) << "a failure after a write that worked was not said";
}

namespace
{
bool isAlive (pid_t pid)
{
    // A process killed but not yet reaped by its new parent stays a zombie a while.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return stat.isNotEmpty() && stat.fromLastOccurrenceOf (")", false, false).trim().substring (0, 1) != "Z";
}
} // namespace

// The Standalone a test starts ends with the test program, however that ends: here it ends
// at once, no destructor run, as a crash or a runner's kill would end it.
TEST_F (StandaloneOnScreen, TheStandaloneEndsWithTheTestProgram)
{
    GTEST_FLAG_SET (death_test_style, "fast"); // the child goes on with this test's folder
    const auto pidFile = home.dir.getChildFile ("standalone-pid");
    EXPECT_EXIT (
        {
            StandaloneProcess app (KELVO_STANDALONE_BINARY, home.dir.getFullPathName().toStdString());
            if (app.waitForMainWindow())
                pidFile.replaceWithText (juce::String (app.processId()));
            std::_Exit (3);
        },
        ::testing::ExitedWithCode (3), "");
    const pid_t pid = pidFile.loadFileAsString().getIntValue();
    ASSERT_GT (pid, 0) << "the Standalone did not start";
    const bool ended = StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [pid] { return ! isAlive (pid); });
    if (! ended)
        ::kill (pid, SIGKILL);
    EXPECT_TRUE (ended) << "the Standalone outlived the test program";
}
