#include "HoldingWindowComponent.h"
#include "ThreadedSimLink.h"

#include <gtest/gtest.h>

// The whole editor opened and closed again and again while the link's worker, timer and
// sending threads run against the simulated synth with live screenshots coming in: every
// tab shown, replies handed over, nothing left behind for the link to call.
TEST (EditorThreads, OpensSwitchesEveryTabAndClosesWhileTheLinkRuns)
{
    ThreadedSimLink s;
    s.processor->pluginSettings.setBool (SettingId::liveScreenshot, true);
    s.processor->pluginSettings.setInt (SettingId::pluginGUIsize, 1);
    ASSERT_TRUE (s.waitFor ([&] { return s.link().outputOpened.load(); }));

    for (int round = 0; round < 4; ++round)
    {
        auto editor = std::make_unique<HoldingWindowComponent> (*s.processor);
        EXPECT_EQ (s.link().getEditor(), editor.get());
        for (int tab : { 0, 1, 2, 3, 0 })
        {
            editor->getTabs()->setCurrentTabIndex (tab);
            s.runFor (120);
            EXPECT_EQ (s.link().getShownTab(), tab);
        }
        s.link().queueRequest (RequestKind::requestInfo);
        s.runFor (150);
        editor.reset();
        EXPECT_EQ (s.link().getEditor(), nullptr);
        EXPECT_FALSE (s.link().isEditorOpen());
        s.runFor (60);
    }
}
