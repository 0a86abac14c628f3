#include "EditorTestSupport.h"
#include "Firmware.h"

#include <vector>

// Backups the synthesizer sent, as the Firmware page offers them for saving, across the
// editor being closed and opened again and newer backups arriving meanwhile.
class ReceivedBackupTest : public EditorTest
{
protected:
    using Button = juce::TextButton& (Firmware::*) () noexcept;

    void SetUp() override
    {
        openOnFirmwarePage();
        harness.connect();
    }

    void openOnFirmwarePage()
    {
        open();
        window->getTabs()->setCurrentTabIndex (3);
        page = window->getFirmwarePage();
    }

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // A click, whatever it asked for run to its end and handed over, and the save dialog that
    // a received backup opens afterwards answered from the script.
    void press (Button button)
    {
        (page->*button)().triggerClick();
        dispatch();
        harness.settle();
        harness.tick();
        dispatch();
    }

    // The synth's setup becomes these 256 bytes, sent from a file as a user does.
    void sendSetupToSynth (uint8_t seed)
    {
        std::vector<uint8_t> s (256);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (uint8_t) (i * 13 + seed);
        const auto f = temp.dir.getChildFile ("sent.setup");
        f.replaceWithData (s.data(), s.size());
        const auto answer = alerts->answer;
        alerts->answer = true;
        dialogs->answers.push_back (f);
        press (&Firmware::getSendSetupButton);
        alerts->answer = answer;
        ASSERT_EQ (harness.sim.setupData(), s);
    }

    static std::vector<uint8_t> bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return { static_cast<const uint8_t*> (b.getData()), static_cast<const uint8_t*> (b.getData()) + b.getSize() };
    }

    juce::String savedLine()
    {
        for (auto* c : page->getChildren())
            if (c->getName() == "saveStatus")
                return static_cast<juce::Label*> (c)->getText();
        ADD_FAILURE() << "no save status line";
        return {};
    }

    // What closing the Standalone would ask now; empty when it closes at once.
    juce::String closeQuestion()
    {
        const auto before = alerts->asked.size();
        const auto answer = alerts->answer;
        alerts->answer = false;
        bool closed = false;
        window->confirmClose ([&closed] { closed = true; });
        alerts->answer = answer;
        EXPECT_EQ (closed, alerts->asked.size() == before);
        return alerts->asked.size() > before ? alerts->asked.back() : juce::String();
    }

    Firmware* page = nullptr;
    TempFolder temp;
};

// As a host does it: the plug-in stays loaded, its editor is deleted and created again.
TEST_F (ReceivedBackupTest, AKeptBackupOutlivesTheEditorThatReceivedIt)
{
    struct Kind { const char* what; Button request, save; const char* file; const std::vector<uint8_t>& image; };
    const Kind kinds[] = {
        { "bulk data", &Firmware::getRequestBulkButton, &Firmware::getSaveBulkButton, "all.dat", harness.sim.bulkImage() },
        { "setup data", &Firmware::getRequestSetupButton, &Firmware::getSaveSetupButton, "global.setup", harness.sim.setupData() },
    };
    for (auto& k : kinds)
    {
        SCOPED_TRACE (k.what);
        EXPECT_FALSE ((page->*k.save)().isEnabled());

        // The save dialog cancelled, and the backup kept.
        alerts->answer = false;
        press (k.request);
        ASSERT_EQ (alerts->asked.size(), 1u);
        EXPECT_TRUE (alerts->asked[0].contains ("Discard it?")) << alerts->asked[0];
        EXPECT_TRUE ((page->*k.save)().isEnabled());

        window.reset();
        openOnFirmwarePage();
        ASSERT_TRUE ((page->*k.save)().isEnabled());
        EXPECT_EQ (savedLine(), "");

        const auto target = temp.dir.getChildFile (k.file);
        dialogs->answers.push_back (target);
        (page->*k.save)().triggerClick();
        dispatch();
        EXPECT_EQ (bytesOf (target), k.image);
        EXPECT_EQ (savedLine(), "Saved " + juce::String (k.what) + " to " + target.getFullPathName());

        // Gone when the user says so; a new editor starts without it.
        alerts->answer = true;
        (page->*k.save)().triggerClick();
        dispatch();
        EXPECT_FALSE ((page->*k.save)().isEnabled());
        window.reset();
        openOnFirmwarePage();
    }
}

TEST_F (ReceivedBackupTest, AnAnswerAboutAnOlderBackupNeverThrowsAwayANewerOne)
{
    harness.replyBytesPerSecond = 3125;
    sendSetupToSynth (1);
    const auto older = harness.sim.setupData();

    // The older backup's dialog is cancelled and its question left open.
    alerts->answer.reset();
    press (&Firmware::getRequestSetupButton);
    ASSERT_EQ (alerts->unanswered.size(), 1u);

    // Meanwhile a newer one arrives, and its own question opens too.
    sendSetupToSynth (2);
    alerts->answer.reset();
    press (&Firmware::getRequestSetupButton);
    ASSERT_EQ (alerts->unanswered.size(), 2u);
    ASSERT_NE (harness.sim.setupData(), older);

    // "Discard" about the older one leaves the newer one to save.
    alerts->reply (true);
    ASSERT_TRUE (page->getSaveSetupButton().isEnabled());
    const auto target = temp.dir.getChildFile ("newer.setup");
    dialogs->answers.push_back (target);
    page->getSaveSetupButton().triggerClick();
    dispatch();
    EXPECT_EQ (bytesOf (target), harness.sim.setupData());

    // The newer one's own answer still acts on it.
    alerts->reply (true);
    EXPECT_FALSE (page->getSaveSetupButton().isEnabled());
}

TEST_F (ReceivedBackupTest, TheSavedLineOnlyEverTellsOfABackupKeptNow)
{
    harness.replyBytesPerSecond = 3125;
    sendSetupToSynth (1);
    const auto first = temp.dir.getChildFile ("first.setup");
    dialogs->answers.push_back (first);
    press (&Firmware::getRequestSetupButton);
    ASSERT_EQ (savedLine(), "Saved setup data to " + first.getFullPathName());

    // A new backup, kept and not saved: the last one's line is not its outcome.
    alerts->answer = false;
    press (&Firmware::getRequestSetupButton);
    EXPECT_EQ (savedLine(), "");

    // The kept one is saved while the answer to a newer request arrives and is kept in its
    // place: that save is not the newer one's either.
    sendSetupToSynth (2);
    page->getRequestSetupButton().triggerClick();
    dispatch();
    harness.pass();
    ASSERT_TRUE (link().replyOutstanding.load());
    const auto second = temp.dir.getChildFile ("second.setup");
    dialogs->answers.push_back (second);
    bool arrived = false;
    dialogs->whileOpen = [&]
    {
        if (std::exchange (arrived, true))
            return;
        harness.settle();
        harness.tick();
    };
    page->getSaveSetupButton().triggerClick();
    dispatch();
    ASSERT_TRUE (arrived);
    EXPECT_EQ (bytesOf (second), bytesOf (first));
    EXPECT_EQ (savedLine(), "");
    EXPECT_TRUE (page->getSaveSetupButton().isEnabled());
    EXPECT_EQ (closeQuestion(), "The received setup data is not saved. Quit anyway? It is lost unless saved first.");
}

// The Standalone's window closing ends the plug-in, and its kept backups with it.
TEST_F (ReceivedBackupTest, ClosingTheStandaloneAsksFirstWhileAKeptBackupIsUnsaved)
{
    EXPECT_EQ (closeQuestion(), "");

    alerts->answer = false;
    press (&Firmware::getRequestBulkButton);
    EXPECT_EQ (closeQuestion(), "The received bulk data is not saved. Quit anyway? It is lost unless saved first.");
    press (&Firmware::getRequestSetupButton);
    EXPECT_EQ (closeQuestion(), "The received bulk data and setup data are not saved. Quit anyway? They are lost unless saved first.");

    // Once saved it is in a file: nothing to ask about it.
    dialogs->answers.push_back (temp.dir.getChildFile ("all.dat"));
    page->getSaveBulkButton().triggerClick();
    dispatch();
    EXPECT_EQ (closeQuestion(), "The received setup data is not saved. Quit anyway? It is lost unless saved first.");

    // Discarded: nothing either.
    alerts->answer = true;
    page->getSaveSetupButton().triggerClick();
    dispatch();
    EXPECT_EQ (closeQuestion(), "");

    // A host closing the editor is never asked, and the backup stays with the plug-in.
    alerts->answer = false;
    press (&Firmware::getRequestSetupButton);
    auto keep = window->shareAlertPresenter();
    const auto asked = alerts->asked.size();
    window.reset();
    EXPECT_EQ (static_cast<RecordingAlerts&> (*keep).asked.size(), asked);
    EXPECT_NE (harness.processor->receivedBackups->kept (45), nullptr);
}
