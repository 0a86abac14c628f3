// "Reset to default state" while a bank goes out to the synth: whenever the old plug-in ends,
// nothing it leaves holds the synth, and the new one's requests go out at once.
#include "StandaloneOnScreen.h"

#include <cstdio>

#include "MIDIComms.h"
#include "PanelControl.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

namespace
{
class ResetOnScreen : public StandaloneOnScreen
{
protected:
    // The Edit page's PRESET buttons, 1 to 5.
    juce::Component& preset (int number) { return map.get().getEditPage()->getControl (33 + number).getSelectButton(); }

    // The colour counted most often (0 for none).
    static unsigned long mostSeen (const std::map<unsigned long, int>& counts)
    {
        const auto most = std::max_element (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
        return most == counts.end() ? 0 : most->first;
    }

    // The colour most of a control's middle row shows: a PRESET button's fill, lit or not.
    unsigned long fillOf (StandaloneProcess& app, juce::Component& c) { return mostSeen (coloursAcross (app, c)); }

    // "Send patches" of factory bank 0 at the slowest rate, its question open with the keyboard.
    void askToSendTheBankWithTheKeyboard (StandaloneProcess& app)
    {
        askToSendTheBank (app);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            app.focusWindowTitled ("Please confirm");
            return StandaloneProcess::waitUntil (2000, [&] { return app.hasKeyboardFocus ("Please confirm"); });
        })) << app.windowsOnScreen();
    }

    // OK to the send's question, then a click on "Options", sent while the Standalone is held
    // stopped. The keyboard goes back to the main window with the OK, as a window manager
    // gives it: a menu whose application has lost the keyboard closes at once. The menu opens
    // at the pointer as the button goes down; the release comes off the menu, so it chooses
    // nothing whenever the menu sees it.
    void okThenOptionsClicked (StandaloneProcess& app)
    {
        app.signal (SIGSTOP);
        app.pressKey (StandaloneProcess::returnKey);
        app.focusWindowTitled ("KelvoEditPlugin");
        const auto options = optionsButton (app.mainWindowBounds());
        app.movePointer (options);
        app.pressButton();
        app.movePointer ({ options.x - 8, options.y - 8 });
        app.releaseButton();
    }

    // OK, and a click on "Options", both taken by the Standalone in one go: the menu is asked
    // for before the bank's first packet is due. The reset itself still needs its question
    // answered, so it comes a moment later.
    void okWithTheMenuPressed (StandaloneProcess& app)
    {
        okThenOptionsClicked (app);
        app.signal (SIGCONT);
        ASSERT_TRUE (app.waitUntilNoWindowTitled ("Please confirm")) << app.windowsOnScreen();
        // The menu opened by that click; the reset is chosen from it as from any.
        ASSERT_TRUE (shows (app, "menu")) << "the click on Options opened no menu";
        ASSERT_TRUE (dismissMenu (app));
    }

    // OK, and "Reset to default state" chosen from the Options menu by its keys, all taken by
    // the Standalone in one go: the menu's choice is handled before the OK's, so the reset asks
    // before the bank has started (its question names no transfer), and the bank starts while
    // that question is open, the reset coming a moment after its first packet is handed over.
    // Ends with the reset's own question open, or says in `astray` what the burst led to
    // instead.
    void okWithTheResetChosen (StandaloneProcess& app, std::string& astray)
    {
        const auto sendQuestion = app.windowTitled ("Please confirm");
        okThenOptionsClicked (app);
        // The keys go to the main window, which hands them to the menu it has open: Up goes
        // from the first item or none to the last.
        app.pressKey (upKey);
        app.pressKey (StandaloneProcess::returnKey);
        app.signal (SIGCONT);
        // The item chosen shows its window once the menu has gone: the reset's question is a
        // box of its own, not the send's.
        const auto resetAsks = [&]
        {
            const auto question = app.windowTitled ("Please confirm");
            return question != 0 && question != sendQuestion;
        };
        StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
        {
            return resetAsks() || app.hasWindowTitled ("Audio/MIDI Settings");
        });
        if (! resetAsks() || app.hasWindowTitled ("Audio/MIDI Settings") || app.hasWindowTitled ("menu"))
            astray = (app.windowTitled ("Please confirm") == sendQuestion && sendQuestion != 0 ? "the send's question stayed; "
                                                                                                 : "no reset question; ")
                     + app.windowsOnScreen();
    }

    // The slowest rate chosen as a user does, on the Settings page; the settings file holds it
    // once the plug-in has taken it.
    void slowestSendRateOnThePage (StandaloneProcess& app)
    {
        clickInEditor (app, map.tab (1));
        clickInEditor (app, map.centreOf (map.get().getSettingsPage()->getSendRateCombo()));
        ASSERT_TRUE (shows (app, "menu")) << "the send rate's list did not open";
        // From the rate shown, the default third, to the seventh and slowest.
        for (int i = 0; i < 4; ++i)
            app.pressKey (downKey);
        app.pressKey (StandaloneProcess::returnKey);
        ASSERT_TRUE (app.waitUntilNoWindowTitled ("menu")) << app.windowsOnScreen();
        const auto savedRate = [this]
        {
            return fromSavedState ([] (const PluginSettings& store) { return juce::String (store.getInt (SettingId::MIDIsendRate)); });
        };
        ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return savedRate() == "7"; }))
            << "the settings file holds send rate " << savedRate();
    }

    static constexpr unsigned long upKey = 0xff52, downKey = 0xff54;
};
} // namespace

// The bank goes out at the slowest rate (well over a minute); the reset is asked for as it
// starts (OK and the menu taken together), before it starts (OK and the menu's choice taken
// together) or once it is under way. Then an unlit PRESET on the new editor: no refusal, and the
// button lights once the synth's answer has loaded.
TEST_F (ResetOnScreen, AResetEarlyInABankSendLeavesTheSynthToTheNewPlugin)
{
    enum class Moment { menuPressedWithTheOk, resetChosenWithTheOk, underWay };
    struct Case { const char* when; Moment moment; };
    const Case cases[] = {
        { "the menu pressed with the send's OK", Moment::menuPressedWithTheOk },
        { "the reset chosen with the send's OK, the rate set on the Settings page", Moment::resetChosenWithTheOk },
        { "the bank under way", Moment::underWay },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        // The keys sent with the OK choose the menu's last item; should the burst go astray on a
        // loaded machine (another item chosen, the OK missing its box), that try never reached
        // the moment the row is about: it starts again.
        constexpr int tries = 5;
        for (int attempt = 1;; ++attempt)
        {
            home.dir.getChildFile (".config").deleteRecursively();
            const bool onThePage = c.moment == Moment::resetChosenWithTheOk;
            if (! onThePage)
                slowestSendRateOnDisk();
            auto app = start();
            if (onThePage)
                slowestSendRateOnThePage (*app);
            if (HasFatalFailure())
                return;
            askToSendTheBankWithTheKeyboard (*app);
            if (HasFatalFailure())
                return;
            std::string astray;
            if (c.moment == Moment::menuPressedWithTheOk)
                okWithTheMenuPressed (*app);
            else if (c.moment == Moment::resetChosenWithTheOk)
                okWithTheResetChosen (*app, astray);
            else
                ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
            if (HasFatalFailure())
                return;
            if (! astray.empty())
            {
                ASSERT_LT (attempt, tries) << "the keys sent with the OK went astray " << tries << " times, last: " << astray;
                std::printf ("try %d: the keys sent with the OK went astray (%s); the row starts again\n", attempt, astray.c_str());
                continue;
            }

            if (c.moment != Moment::resetChosenWithTheOk)
                chooseFromMenu (*app, 12);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE (shows (*app, "Please confirm")) << "the reset did not ask";
            // The old editor shows the librarian; the new one opens on its Edit page. Until its
            // tab shows chosen, the old editor may still stand (the reset follows the answer a
            // moment later), with its lights as dark as a running one's.
            auto& editTab = *map.get().getTabs()->getTabbedButtonBar().getTabButton (0);
            const auto oldEditorsTab = coloursAcross (*app, editTab);
            ASSERT_TRUE (answerQuestion (*app, StandaloneProcess::returnKey));
            ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&] { return coloursAcross (*app, editTab) != oldEditorsTab; }))
                << "the new editor did not show its Edit page; " << app->windowsOnScreen();
            ASSERT_TRUE (waitForEditorRunning (*app)) << "the new editor did not come up; " << app->windowsOnScreen();

            // The new plug-in sends its own patch to the synth in its first seconds (its status
            // check finds the synth's differs), a fraction of a second each at the default rate:
            // a click that lands in one is refused, as any click during a send is. A bank the
            // old plug-in left standing would refuse every click for more than a minute.
            // The buttons are looked at with the pointer off the window, so that neither the
            // pointer over one nor a tooltip beside the pointer changes them. At most one is lit,
            // the program the panel shows; the others share the unlit fill. The row clicks an
            // unlit one, so that only the click's answer can light it.
            const auto window = app->mainWindowBounds();
            const StandaloneProcess::Point away { window.x + window.width + 40, window.y + 40 };
            app->movePointer (away);
            unsigned long unlit = 0;
            int target = 0;
            ASSERT_TRUE (StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
            {
                unsigned long fill[6] {};
                std::map<unsigned long, int> fills;
                for (int number = 1; number <= 5; ++number)
                    ++fills[fill[number] = fillOf (*app, preset (number))];
                unlit = mostSeen (fills);
                target = 0;
                for (int number = 2; number <= 5 && target == 0; ++number)
                    if (fill[number] == unlit)
                        target = number;
                return fills[unlit] >= 4 && target != 0;
            })) << "the PRESET buttons never showed one lit and four unlit; " << app->windowsOnScreen();

            bool refused = false, lit = false;
            for (int click = 0; click < 3 && ! lit; ++click)
            {
                if (refused)
                {
                    ASSERT_TRUE (answer (*app, "Sorry", StandaloneProcess::returnKey));
                }
                clickInEditor (*app, map.centreOf (preset (target)));
                app->movePointer (away);
                // Lit is a fill other than the unlit one that stays, with no refusal shown.
                StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [&]
                {
                    refused = app->hasWindowTitled ("Sorry");
                    if (refused || fillOf (*app, preset (target)) == unlit)
                        return refused;
                    StandaloneProcess::pause (300);
                    refused = app->hasWindowTitled ("Sorry");
                    lit = ! refused && fillOf (*app, preset (target)) != unlit;
                    return refused || lit;
                });
            }
            EXPECT_TRUE (lit) << "PRESET " << target << (refused ? " was refused three times after the reset; " : " never lit; ")
                              << app->windowsOnScreen();
            EXPECT_TRUE (app->isRunning()) << app->exitDescription();
            break;
        }
    }
}
