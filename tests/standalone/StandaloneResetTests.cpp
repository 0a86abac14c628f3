// "Reset to default state" while a bank goes out to the synth: whenever the old plug-in ends,
// nothing it leaves holds the synth, and the new one's requests go out at once.
#include "StandaloneOnScreen.h"

#include "PanelControl.h"

#include <csignal>
#include <functional>

namespace
{
class ResetOnScreen : public StandaloneOnScreen
{
protected:
    // The Edit page's PRESET 2 (PRESET 1..5 are controls 34..38).
    juce::Component& presetTwo() { return map.get().getEditPage()->getControl (35).getSelectButton(); }

    // "Send patches" of factory bank 0 at the slowest rate, its question open with the keyboard.
    void askToSendTheBank (StandaloneProcess& app)
    {
        auto& librarian = *map.get().getLibrarianPage();
        clickInEditor (app, map.tab (2));
        clickInEditor (app, map.centreOf (librarian.copyToSlotsButton));
        clickInEditor (app, map.centreOf (librarian.bankButton));
        clickInEditor (app, map.centreOf (librarian.sendButton));
        ASSERT_TRUE (shows (app, "Please confirm")) << "the bank send did not ask";
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            app.focusWindowTitled ("Please confirm");
            return StandaloneProcess::waitUntil (2000, [&] { return app.hasKeyboardFocus ("Please confirm"); });
        })) << app.windowsOnScreen();
    }

    // OK, and a click on "Options", both taken by the Standalone in one go (it is held stopped
    // while they come): the menu is asked for before the bank's first packet is due. The reset
    // itself still needs its question answered, so it comes a moment later.
    void okWithTheMenuPressed (StandaloneProcess& app)
    {
        app.signal (SIGSTOP);
        app.pressKey (StandaloneProcess::returnKey);
        app.movePointer (optionsButton (app.mainWindowBounds()));
        app.pressButton();
        app.releaseButton();
        app.signal (SIGCONT);
        ASSERT_TRUE (app.waitUntilNoWindowTitled ("Please confirm")) << app.windowsOnScreen();
        // The menu opened by that press; the reset is chosen from it as from any.
        if (app.hasWindowTitled ("menu"))
        {
            app.pressKey (StandaloneProcess::escapeKey);
            ASSERT_TRUE (app.waitUntilNoWindowTitled ("menu")) << app.windowsOnScreen();
        }
    }
};
} // namespace

// The bank goes out at the slowest rate (well over a minute); the reset is asked for as it
// starts (OK and the menu taken together) or once it is under way. Then PRESET 2 on the new editor: no
// refusal, and the button lights once the synth's answer has loaded.
TEST_F (ResetOnScreen, AResetEarlyInABankSendLeavesTheSynthToTheNewPlugin)
{
    struct Case { const char* when; bool menuWithTheOk; };
    const Case cases[] = {
        { "the menu pressed with the send's OK", true },
        { "the bank under way", false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        home.dir.getChildFile (".config").deleteRecursively();
        slowestSendRateOnDisk();
        auto app = start();
        askToSendTheBank (*app);
        if (HasFatalFailure())
            return;
        if (c.menuWithTheOk)
            okWithTheMenuPressed (*app);
        else
            ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
        if (HasFatalFailure())
            return;

        chooseFromMenu (*app, 12);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (shows (*app, "Please confirm")) << "the reset did not ask";
        ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
        ASSERT_TRUE (waitForEditorRunning (*app)) << "the new editor did not come up; " << app->windowsOnScreen();
        clickInEditor (*app, map.tab (0));

        const auto unlit = coloursAcross (*app, presetTwo());
        clickInEditor (*app, map.centreOf (presetTwo()));
        bool refused = false;
        const bool lit = StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            refused = app->hasWindowTitled ("Sorry");
            return refused || coloursAcross (*app, presetTwo()) != unlit;
        });
        EXPECT_FALSE (refused) << "PRESET 2 was refused after the reset; " << app->windowsOnScreen();
        EXPECT_TRUE (lit) << "PRESET 2 never lit; " << app->windowsOnScreen();
        EXPECT_TRUE (app->isRunning()) << app->exitDescription();
    }
}
