// The Standalone under a window manager, as a desktop runs it: closes come from Alt+F4, from
// other programs through the manager, and from the window's own button, as fast as a user or
// a session sends them, while the manager moves the keyboard between the window and its boxes.
#include "StandaloneOnScreen.h"
#include "WindowManagerProcess.h"

#include <X11/keysym.h>

#include <algorithm>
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

    // Every box of that title on the screen now, as "width x height".
    static std::vector<std::string> boxSizes (StandaloneProcess& app, const std::string& title)
    {
        std::vector<std::string> sizes;
        for (int i = app.windowsTitled (title); --i >= 0;)
        {
            const auto b = app.windowBounds (title);
            sizes.push_back (std::to_string (b.width) + " x " + std::to_string (b.height));
        }
        return sizes;
    }

    static constexpr const char* windowManager = "openbox";
    std::unique_ptr<WindowManagerProcess> manager;
};
} // namespace

// A bank going out, Alt+F4 twice at once, Escape, then five closes from another program and a
// click on the close button, in a user's rhythm: one question at a time, each whole, each
// answered by its keys; the window is never left behind a box that cannot be answered.
TEST_F (UnderWindowManager, EveryCloseQuestionOfABurstOfClosesCanBeAnswered)
{
    slowestSendRateOnDisk();
    auto app = start();
    ASSERT_TRUE (app->started());
    sendBankSlowly (*app);
    if (HasFatalFailure())
        return;

    int mostBoxes = 0;
    std::vector<std::string> seen;
    const auto look = [&]
    {
        const int boxes = app->windowsTitled ("Please confirm");
        mostBoxes = std::max (mostBoxes, boxes);
        for (auto& s : boxSizes (*app, "Please confirm"))
            if (std::find (seen.begin(), seen.end(), s) == seen.end())
                seen.push_back (s);
    };
    StandaloneProcess::pause (2000);
    // The second may reach the window before its question has shown, or the question (which
    // it cancels, as the box's own Escape would).
    app->pressKeyWithAlt (XK_F4);
    app->pressKeyWithAlt (XK_F4);
    StandaloneProcess::waitUntil (1500, [&] { look(); return false; });
    app->pressKey (StandaloneProcess::escapeKey);
    StandaloneProcess::waitUntil (4000, [&] { look(); return false; });

    for (int i = 0; i < 5; ++i)
        app->askWindowManagerToClose ("KelvoEditPlugin");
    clickCloseButton (*app);
    StandaloneProcess::waitUntil (3000, [&] { look(); return false; });

    std::ostringstream sizes;
    for (auto& s : seen)
        sizes << s << "; ";
    EXPECT_LE (mostBoxes, 1) << "questions stacked; sizes seen " << sizes.str() << app->windowsOnScreen();
    EXPECT_LE (seen.size(), 1u) << "boxes of more than one size: " << sizes.str();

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
