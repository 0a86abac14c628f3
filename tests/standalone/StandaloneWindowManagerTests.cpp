// The Standalone under a window manager, as a desktop runs it: closes come from Alt+F4, from
// other programs through the manager, and from the window's own button, as fast as a user or
// a session sends them, while the manager moves the keyboard between the window and its boxes.
#include "StandaloneOnScreen.h"
#include "WindowManagerProcess.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class UnderWindowManager : public StandaloneOnScreen
{
protected:
    void SetUp() override
    {
        StandaloneOnScreen::SetUp();
        if (! WindowManagerProcess::isInstalled (windowManager))
            GTEST_SKIP() << "no window manager to test under: \"" << windowManager << "\" is not installed (tools/deps.sh installs it)";
        manager = std::make_unique<WindowManagerProcess> (windowManager, home.dir.getFullPathName().toStdString());
        ASSERT_TRUE (manager->waitUntilManaging (StandaloneProcess::slowMs))
            << windowManager << " did not take the display (another manager on it?); it printed:\n" << manager->output();
    }

    void TearDown() override
    {
        StandaloneOnScreen::TearDown();
        manager.reset();
    }

    // Watches every "Please confirm" on the screen: how many stand at once, and each look at
    // one that is not whole (at the size of the first look at a box of its kind).
    struct BoxWatch
    {
        StandaloneProcess& app;
        int mostBoxes = 0;
        StandaloneProcess::Bounds whole {};
        std::string broken;

        void look()
        {
            const int boxes = app.windowsTitled ("Please confirm");
            mostBoxes = std::max (mostBoxes, boxes);
            const auto b = app.windowBounds ("Please confirm");
            if (b.width == 0) // none, or gone between the count and the look
                return;
            if (whole.width == 0)
                whole = b;
            if ((b.width != whole.width || b.height != whole.height) && broken.size() < 400)
                broken += std::to_string (b.width) + " x " + std::to_string (b.height) + " at " + std::to_string (b.x) + ", "
                          + std::to_string (b.y) + "; ";
        }

        void lookFor (int ms) { StandaloneProcess::waitUntil (ms, [this] { look(); return false; }); }
        void nextKind() { whole = {}; }
    };

    static BoxWatch watch (StandaloneProcess& app) { return { app }; }

    // A close as the desktop sends it to the window the user sees in front: the box while it
    // has the keyboard, the main window otherwise.
    static void closeWindowInFront (StandaloneProcess& app)
    {
        app.askWindowManagerToClose (app.hasKeyboardFocus ("Please confirm") ? "Please confirm" : "KelvoEditPlugin");
    }

    static constexpr const char* windowManager = "openbox";
    std::unique_ptr<WindowManagerProcess> manager;
};
} // namespace

// A bank going out, Alt+F4 twice at once, Escape, then five closes from another program and a
// click on the close button, in a user's rhythm: one question at a time, each whole, each
// answered by its keys; the window is never left behind a box that cannot be answered.
TEST_F (UnderWindowManager, EveryQuestionOfABurstOfClosesIsWholeAndAnswers)
{
    slowestSendRateOnDisk();
    auto app = start();
    ASSERT_TRUE (app->started());
    auto boxes = watch (*app);

    // The bank goes out at the slowest rate: over a minute, longer than all that follows.
    askToSendTheBank (*app);
    if (HasFatalFailure())
        return;
    boxes.lookFor (300);
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
    boxes.nextKind();

    StandaloneProcess::pause (2000);
    // The second may reach the window before its question has shown (and is dropped), or the
    // question, which it cancels as the box's own Escape would.
    app->pressKeyWithAlt (XK_F4);
    app->pressKeyWithAlt (XK_F4);
    boxes.lookFor (1500);
    app->pressKey (StandaloneProcess::escapeKey);
    boxes.lookFor (4000);
    for (int i = 0; i < 5; ++i)
        closeWindowInFront (*app);
    clickCloseButton (*app);
    boxes.lookFor (3000);

    EXPECT_LE (boxes.mostBoxes, 1) << "questions stacked; " << app->windowsOnScreen();
    EXPECT_EQ (boxes.broken, "") << "boxes not whole (a whole one: " << boxes.whole.width << " x "
                                 << boxes.whole.height << ")";

    // Whatever stands is answered by Escape, and the window answers again: its close asks,
    // and OK quits.
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::escapeKey));
    ASSERT_TRUE (app->isRunning()) << app->exitDescription();
    clickCloseButton (*app);
    ASSERT_TRUE (shows (*app, "Please confirm")) << "the window did not answer its close button";
    ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
    EXPECT_TRUE (app->waitForExit()) << "OK did not quit; " << app->windowsOnScreen();
    EXPECT_TRUE (app->exitedCleanly()) << app->exitDescription();
}
