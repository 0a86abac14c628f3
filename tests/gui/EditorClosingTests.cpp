#include "Firmware.h"
#include "HoldingWindowComponent.h"
#include "LinkHarness.h"
#include "MainComponent.h"
#include "OnScreenMouse.h"
#include "PatchPatternSequence.h"
#include "ScriptedSeams.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The editor in a real window on the display, closed the ways its owners close it. These
// tests hold the display's keyboard focus, so they run on their own (see tests/CMakeLists.txt).
class EditorClosingOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.link.detachEditor();
        h.connect();
        h.settle();
        h.tick();
    }

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    static void clickOnScreen (juce::Component& c)
    {
        mouseOnScreen (c, true);
        mouseOnScreen (c, false);
    }

    // "rename" pressed and a name typed into the field, which has the keyboard focus.
    static void startTyping (MainComponent& page, const juce::String& name)
    {
        clickOnScreen (page.getRenameButton());
        ASSERT_TRUE (page.isRenaming());
        juce::TextEditor* field = nullptr;
        for (auto* child : page.getPresetBox().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                field = label->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false));
        field->setText (name, false);
        dispatch();
    }

    juce::String currentName()
    {
        auto& store = h.processor->pluginSettings;
        return store.getPresetName (store.getCurrentPresetIndex()).trimEnd();
    }

    LinkHarness h;
};

TEST_F (EditorClosingOnScreen, ANameBeingTypedIsKeptWhenTheWindowCloses)
{
    // A host deletes the editor it put on the desktop; the Standalone's window deletes the
    // editor it holds as its content when it goes.
    struct Case { const char* how; std::function<void (const juce::String&)> typeThenClose; };
    const Case cases[] = {
        { "the owner deletes the editor", [this] (const juce::String& name)
          {
              auto editor = std::make_unique<HoldingWindowComponent> (*h.processor);
              editor->setTopLeftPosition (0, 0);
              editor->addToDesktop (0);
              editor->setVisible (true);
              dispatch();
              startTyping (*editor->getEditPage(), name);
              editor.reset();
          } },
        { "the window holding the editor is destroyed", [this] (const juce::String& name)
          {
              auto window = std::make_unique<juce::DocumentWindow> ("Kelvo", juce::Colours::grey, juce::DocumentWindow::closeButton);
              auto* editor = new HoldingWindowComponent (*h.processor);
              window->setContentOwned (editor, true);
              window->setTopLeftPosition (0, 0);
              window->setVisible (true);
              dispatch();
              startTyping (*editor->getEditPage(), name);
              window.reset();
          } },
    };
    int i = 0;
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        const auto typed = "Closing Name " + juce::String (++i);
        c.typeThenClose (typed);
        dispatch();
        h.settle();
        h.tick();
        EXPECT_EQ (currentName(), typed);
    }
}

// The Standalone's window closing while something goes out to the synth at the cable's rate:
// quitting would cut it off half sent.
TEST (StandaloneClosing, AsksFirstWhileABankABulkRestoreOrAFirmwareUploadGoesOut)
{
    TempFolder temp;
    auto upload = [&temp] (juce::TextButton& (Firmware::*button)() noexcept, const char* file, size_t size)
    {
        return [&temp, button, file, size] (HoldingWindowComponent& w, ScriptedDialogs& dialogs)
        {
            dialogs.answers.push_back (temp.imageFile (file, size, 0x22));
            (w.getFirmwarePage()->*button)().triggerClick();
        };
    };
    struct Case
    {
        const char* what;
        std::function<void (HoldingWindowComponent&, ScriptedDialogs&)> start;
        std::function<bool (LinkHarness&)> partlySent;
    };
    auto sentPartOf = [] (uint8_t command) { return [command] (LinkHarness& h) { return ! h.sentSysExWithCommand (command).empty(); }; };
    const Case cases[] = {
        { "a bank send", [] (HoldingWindowComponent& w, ScriptedDialogs&)
          {
              // A factory bank, not presets copied in: the slots then hold no edit of their
              // own for the question to name besides the transfer.
              auto& page = *w.getLibrarianPage();
              page.loadFactoryBank (1);
              page.bankButton.triggerClick();
              page.destinationCombo.setSelectedId (2, juce::sendNotificationSync); // "FLASH bank: 1"
              page.sendButton.triggerClick();
          }, sentPartOf (51) },
        { "a bulk restore", upload (&Firmware::getSendBulkButton, "all.dat", 3145728), sentPartOf (13) },
        { "a firmware upload", upload (&Firmware::getUpdateFirmwareButton, "new.mbin", 300000),
          [] (LinkHarness& h) { return h.sim.firmwareChunkCount() > 0 && ! h.sim.firmwareComplete(); } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness h;
        auto window = std::make_unique<HoldingWindowComponent> (*h.processor);
        RecordingAlerts* alerts = nullptr;
        ScriptedDialogs* dialogs = nullptr;
        scriptSeams (*window, alerts, dialogs);
        h.connect();
        h.link.sendRate = 3125;
        h.replyBytesPerSecond = 3125;

        // Asked before it starts, and started.
        c.start (*window, *dialogs);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        h.runFor (2000);
        ASSERT_TRUE (h.link.isSendingTransfer());
        ASSERT_TRUE (c.partlySent (h));
        ASSERT_TRUE (alerts->shown.empty());
        ASSERT_FALSE (h.link.isRequestPending() || h.link.replyOutstanding.load());

        int closed = 0;
        alerts->answer = false;
        alerts->asked.clear();
        window->confirmClose ([&closed] { ++closed; });
        ASSERT_EQ (alerts->asked.size(), 1u);
        EXPECT_EQ (alerts->asked[0], "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost.");
        EXPECT_EQ (closed, 0);
        alerts->answer = true;
        window->confirmClose ([&closed] { ++closed; });
        EXPECT_EQ (closed, 1);
        window.reset();
    }
}

// A close while another box stands (the send's own question, a refusal) asks nothing: a
// question stacked over that box would leave two modal boxes on the window. Once it has gone,
// a close asks again.
TEST (StandaloneClosing, ACloseWhileAnotherBoxStandsAsksNothing)
{
    LinkHarness h;
    auto window = std::make_unique<HoldingWindowComponent> (*h.processor);
    RecordingAlerts* alerts = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    scriptSeams (*window, alerts, dialogs);
    h.connect();
    h.link.sendRate = 3125;
    auto& page = *window->getLibrarianPage();
    page.loadFactoryBank (1);
    page.bankButton.triggerClick();
    page.sendButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    h.runFor (2000);
    ASSERT_TRUE (h.link.isSendingTransfer());

    int closed = 0;
    alerts->answer = false;
    alerts->asked.clear();
    {
        juce::AlertWindow otherBox ("Error", "Sorry", juce::MessageBoxIconType::WarningIcon);
        otherBox.enterModalState (false);
        window->confirmClose ([&closed] { ++closed; });
        EXPECT_TRUE (alerts->asked.empty()) << "asked over another box: " << alerts->asked[0];
        otherBox.exitModalState (0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    window->confirmClose ([&closed] { ++closed; });
    EXPECT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (closed, 0);
    window.reset();
}
