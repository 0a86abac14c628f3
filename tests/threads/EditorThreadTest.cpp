#include "ControlBinding.h"
#include "HoldingWindowComponent.h"
#include "MainComponent.h"
#include "PanelControl.h"
#include "PatchFieldMap.h"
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

// A host thread restores state and changes programs while the editor is open and the user
// turns a knob: nothing waits for the message thread, and once the host stops, the program
// it chose last is in use everywhere, in the preset box, on the panel and in the synthesizer.
TEST (EditorThreads, HostStateAndProgramsFromAnotherThreadWhileTheEditorIsOpen)
{
    ThreadedSimLink s;
    ASSERT_TRUE (s.waitFor ([&] { return s.link().outputOpened.load(); }));
    auto editor = std::make_unique<HoldingWindowComponent> (*s.processor);
    auto* page = editor->getEditPage();
    ASSERT_NE (page, nullptr);

    juce::MemoryBlock state;
    s.processor->getStateInformation (state);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int round = 0; round < 30; ++round)
        {
            s.processor->setStateInformation (state.getData(), (int) state.getSize());
            s.processor->setCurrentProgram (round % 10);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
        s.processor->setCurrentProgram (7);
        done = true;
    });
    auto* knob = page->getControl (2).getKnob();
    for (int v = 0; ! done; v = (v + 250) % 4000)
    {
        knob->setValue (v, juce::sendNotificationSync);
        s.runFor (5);
    }
    host.join();

    std::vector<uint8_t> edit (4096);
    auto settled = [&]
    {
        s.processor->pluginSettings.getEditBuffer (edit.data());
        const std::lock_guard<std::mutex> sl (s.simLock);
        return s.processor->getCurrentProgram() == 7 && page->getPresetBox().getSelectedId() == 8
               && s.sim.currentPatch() == edit;
    };
    EXPECT_TRUE (s.waitFor (settled));
    s.runFor (200);
    s.processor->pluginSettings.getEditBuffer (edit.data());
    PatchField level;
    ASSERT_TRUE (findPatchField (2, 1, level));
    EXPECT_EQ ((int) knob->getValue(), readPatchField (edit.data(), level) + readObjectBias (edit.data(), 2));
    editor.reset();
}
