// How the Standalone ends while the user's work is still open: a preset name being typed,
// librarian slots edited and saved nowhere, a close asked for again while its question stands.
#include "StandaloneOnScreen.h"

#include "FactoryBank.h"
#include "PatchRecord.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace
{
class ClosingOnScreen : public StandaloneOnScreen
{
protected:
    std::map<unsigned long, int> presetBoxColours (StandaloneProcess& app)
    {
        return coloursAcross (app, map.get().getEditPage()->getPresetBox());
    }

    // "rename" and the name typed, neither Return nor a click after it; back once every key
    // has been taken. The field opens with its name selected, the typing takes the selection
    // away, and Shift+Home selects again: the Standalone takes its input in order, so once the
    // selection shows again, every key before it has been taken.
    ::testing::AssertionResult typeIntoOpenNameField (StandaloneProcess& app, const std::string& name)
    {
        const auto closed = presetBoxColours (app);
        clickInEditor (app, map.centreOf (map.get().getEditPage()->getRenameButton()));
        // The selection's colour: one the closed box did not show, over more than a few pixels,
        // and alike in two looks in a row. A look taken while the box is redrawn sees little
        // more than its edges change.
        std::map<unsigned long, int> open;
        unsigned long selection = 0;
        if (! StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
            {
                const auto first = presetBoxColours (app);
                open = presetBoxColours (app);
                for (const auto& [colour, count] : open)
                    if (closed.count (colour) == 0 && count > 10 && first.count (colour) != 0 && first.at (colour) == count
                        && (selection == 0 || count > open[selection]))
                        selection = colour;
                return selection != 0;
            }))
            return ::testing::AssertionFailure() << "the name field did not open";
        const auto selected = [&] { return presetBoxColours (app)[selection] > 10; };

        app.type (name);
        if (! StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return ! selected(); }))
            return ::testing::AssertionFailure() << "the typing never reached the field";
        app.pressKey (homeKey, true);
        if (! StandaloneProcess::waitUntil (StandaloneProcess::slowMs, selected))
        {
            const auto describe = [] (const std::map<unsigned long, int>& m)
            {
                std::ostringstream o;
                for (const auto& [colour, count] : m)
                    o << std::hex << colour << std::dec << "x" << count << " ";
                return o.str();
            };
            return ::testing::AssertionFailure() << "Shift+Home never selected the typed name (the field "
                                                 << (presetBoxColours (app) == closed ? "closed" : "open") << ", the keyboard "
                                                 << (app.hasKeyboardFocus ("KelvoEditPlugin") ? "with" : "not with")
                                                 << " the main window; selection " << std::hex << selection << std::dec
                                                 << "; closed " << describe (closed) << "; open " << describe (open)
                                                 << "; now " << describe (presetBoxColours (app)) << "); " << app.windowsOnScreen();
        }
        return ::testing::AssertionSuccess();
    }

    static constexpr unsigned long homeKey = 0xff50;

    // The bank file the librarian's load dialog proposes ("bank_0.bpatch", for the first FLASH
    // bank) where it opens (the home folder), holding factory bank 1.
    juce::File bankFile() const { return home.dir.getChildFile ("bank_0.bpatch"); }

    // Patches, Bank, "Load patches", and the proposed file taken.
    void loadBankFile (StandaloneProcess& app)
    {
        auto& librarian = *map.get().getLibrarianPage();
        clickInEditor (app, map.tab (2));
        clickInEditor (app, map.centreOf (librarian.bankButton));
        clickInEditor (app, map.centreOf (librarian.loadButton));
        ASSERT_TRUE (shows (app, "Load patch bank"));
        ASSERT_TRUE (answer (app, "Load patch bank", StandaloneProcess::returnKey));
    }
};
} // namespace

// "rename", a name typed and neither Return nor a click after it: every way the process ends
// without a press elsewhere keeps the name in the state it leaves, as Return (or the press on
// the close button) would have.
TEST_F (ClosingOnScreen, ANameBeingTypedIsKeptHoweverTheProcessEnds)
{
    struct Case { const char* how; std::function<void (StandaloneProcess&)> end; };
    const Case cases[] = {
        { "SIGTERM", [] (StandaloneProcess& app) { app.signal (SIGTERM); } },
        { "SIGINT", [] (StandaloneProcess& app) { app.signal (SIGINT); } },
        { "the window manager's close", [] (StandaloneProcess& app) { app.askMainWindowToClose(); } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        home.dir.getChildFile (".config").deleteRecursively();
        auto app = start();
        ASSERT_TRUE (typeIntoOpenNameField (*app, "Open Term"));

        c.end (*app);
        ASSERT_TRUE (app->waitForExit()) << "still running; " << app->windowsOnScreen();
        EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();
        EXPECT_EQ (savedFirstPresetName(), juce::String ("Open Term"));
    }
}

// Slots filled from a file and left as they came quit at once; renamed, they ask first, naming
// the slot, until they are saved to a file.
TEST_F (ClosingOnScreen, QuittingAsksWhileTheSlotsHoldEditsSavedNowhere)
{
    auto& librarian = *map.get().getLibrarianPage();
    const auto renameFirstSlot = [&] (StandaloneProcess& app)
    {
        clickInEditor (app, map.centreOf (librarian.singleButton));
        // No window manager hands the keyboard back to the window once the dialog has gone.
        app.focusWindowTitled ("KelvoEditPlugin");
        clickInEditor (app, map.centreOf (librarian.nameEditor));
        // In front of the name: a full name takes no more at its end.
        app.pressKey (homeKey);
        app.type ("Mine");
    };
    const auto originalName = readPatchName (FactoryBank::getBank (1));
    const auto saveBank = [&] (StandaloneProcess& app)
    {
        // Saved under the name proposed, which is free again: no question about replacing it.
        ASSERT_TRUE (bankFile().deleteFile());
        clickInEditor (app, map.centreOf (librarian.bankButton));
        clickInEditor (app, map.centreOf (librarian.saveButton));
        ASSERT_TRUE (shows (app, "Save patch bank"));
        ASSERT_TRUE (answer (app, "Save patch bank", StandaloneProcess::returnKey));
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            juce::MemoryBlock saved;
            return bankFile().loadFileAsData (saved) && saved.getSize() >= 4096
                && readPatchName (static_cast<const uint8_t*> (saved.getData())) != originalName;
        })) << "the renamed slot never reached the file";
    };

    struct Case { const char* what; std::function<void (StandaloneProcess&)> change; bool asks; };
    const Case cases[] = {
        { "loaded and left as it came", [] (StandaloneProcess&) {}, false },
        { "a slot renamed", renameFirstSlot, true },
        { "a slot renamed, then the bank saved to its file", [&] (StandaloneProcess& app) { renameFirstSlot (app); saveBank (app); }, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.dir.getChildFile (".config").deleteRecursively();
        ASSERT_TRUE (bankFile().replaceWithData (FactoryBank::getBank (1), FactoryBank::bankSize));
        auto app = start();
        loadBankFile (*app);
        c.change (*app);

        app->askMainWindowToClose();
        if (! c.asks)
        {
            EXPECT_TRUE (app->waitForExit()) << "it did not quit at once; " << app->windowsOnScreen();
            continue;
        }
        ASSERT_TRUE (shows (*app, "Please confirm")) << "closing did not ask (" << app->exitDescription() << ")";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
        EXPECT_TRUE (app->isRunning());

        clickCloseButton (*app);
        ASSERT_TRUE (shows (*app, "Please confirm")) << "closing again did not ask";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
        EXPECT_TRUE (app->waitForExit()) << app->windowsOnScreen();
        EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();
    }
}

// The window manager sends its close again for every press on the frame's button: while the
// question stands they ask nothing more, and one Cancel leaves nothing to answer.
TEST_F (ClosingOnScreen, ClosesAskedForWhileTheQuestionStandsOpenNoOtherQuestion)
{
    slowestSendRateOnDisk();
    auto app = start();
    sendBankSlowly (*app);
    if (HasFatalFailure())
        return;

    for (int i = 0; i < 5; ++i)
        app->askMainWindowToClose();
    ASSERT_TRUE (shows (*app, "Please confirm")) << "closing did not ask";

    // Cancel, pressed while one box alone shows. The closes reach the Standalone before the
    // key does, so a box any of them opened shows by the time the key has been taken.
    int mostBoxes = 0;
    const bool answered = StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
    {
        const int boxes = app->windowsTitled ("Please confirm");
        mostBoxes = std::max (mostBoxes, boxes);
        if (boxes != 1)
            return true;
        if (! app->hasKeyboardFocus ("Please confirm"))
        {
            app->focusWindowTitled ("Please confirm");
            StandaloneProcess::waitUntil (2000, [&] { return app->hasKeyboardFocus ("Please confirm"); });
            return false;
        }
        app->pressKey (StandaloneProcess::escapeKey);
        StandaloneProcess::waitUntil (5000, [&] { return app->windowsTitled ("Please confirm") != 1; });
        return false;
    });
    ASSERT_TRUE (answered) << app->windowsOnScreen();
    EXPECT_EQ (mostBoxes, 1) << "more than one question stood; " << app->windowsOnScreen();
    EXPECT_EQ (app->windowsTitled ("Please confirm"), 0) << app->windowsOnScreen();
    EXPECT_TRUE (app->isRunning()) << app->exitDescription();
}
