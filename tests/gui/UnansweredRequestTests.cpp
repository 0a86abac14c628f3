#include "CableRateEditorTest.h"
#include "MIDIDeviceListBox.h"
#include "RequestRefusal.h"

// A request whose answer cannot come, or does not, is never silent: without an open input it is
// refused at the click, and one that goes out and hears nothing says so once its wait is over.
// Nothing is taken meanwhile, and nothing on the panel looks as if it had been.
class UnansweredRequestsTest : public CableRateEditorTest
{
protected:
    struct Click
    {
        const char* what;
        int tab;
        std::function<juce::Button&()> button;
        // What the page that asked says, and keeps saying, once no answer has come; empty where
        // only the traffic line says it.
        juce::String onPage = {};
        std::function<void()> prepare = {};
    };

    // The rows that ask the synth for something, one per page that asks.
    std::vector<Click> clicks()
    {
        return {
            { "PRESET 2", editTab, [this]() -> juce::Button& { return presetButton (2); } },
            { "Request on the Edit page", editTab, [this]() -> juce::Button& { return edit->getRequestButton(); } },
            { "Request on the librarian", librarianTab, [this]() -> juce::Button& { return librarian->requestButton; },
              "No patch arrived from the Kelvo: slot 01 is unchanged." },
            { "Request patches on the librarian", librarianTab, [this]() -> juce::Button& { return librarian->requestButton; },
              "No patch bank arrived from the Kelvo: the 50 patch slots are unchanged.", [this] { click (librarian->bankButton); } },
            { "Get Kelvo info", firmwareTab, [this]() -> juce::Button& { return firmware->getGetInfoButton(); } },
            { "Request bulk data", firmwareTab, [this]() -> juce::Button& { return firmware->getRequestBulkButton(); } },
            { "Request setup data", firmwareTab, [this]() -> juce::Button& { return firmware->getRequestSetupButton(); } },
        };
    }

    // Everything the user may see change after a click that must take nothing.
    struct Picture
    {
        Bytes editBuffer;
        std::vector<Bytes> presets;
        Bytes librarianPatches;
        int synthProgram;
        std::vector<bool> presetLights;
        double knob;
        juce::String presetBoxText;
    };

    Picture picture()
    {
        std::vector<bool> lights;
        for (int n = 1; n <= 5; ++n)
            lights.push_back (presetButton (n).getToggleState());
        return { h.editBuffer(), storedPresets(), librarianBank (RecordKind::patch), h.sim.currentProgram(), lights,
                 edit->getControl (2).getKnob()->getValue(), edit->getPresetBox().getText() };
    }

    void expectUnchanged (const Picture& before)
    {
        const auto now = picture();
        EXPECT_TRUE (sameBytes (now.editBuffer, before.editBuffer)) << "the edit buffer changed";
        EXPECT_EQ (changedPresets (before.presets), "") << "a stored preset changed";
        EXPECT_TRUE (now.librarianPatches == before.librarianPatches) << "a librarian slot changed";
        EXPECT_EQ (now.presetLights, before.presetLights) << "the PRESET lights changed";
        EXPECT_EQ (now.knob, before.knob) << "a knob moved";
        EXPECT_EQ (now.presetBoxText, before.presetBoxText);
    }

    // Every text the input's traffic line showed on screen while `ms` passed.
    juce::StringArray inputLineWhile (uint32_t ms)
    {
        juce::StringArray shown;
        afterStep = [this, &shown]
        {
            const auto text = window->getTrafficLabel (0).getText();
            if (text.isNotEmpty() && ! shown.contains (text))
                shown.add (text);
        };
        run (ms);
        afterStep = nullptr;
        return shown;
    }

    // A click on the chosen input on the Settings page: deselected, or chosen again.
    void toggleInput()
    {
        showTab (settingsTab);
        h.link.getInputListBox()->selectRowsBasedOnModifierKeys (0, {}, true);
        showTab (editTab);
    }

    size_t requestsSent() const
    {
        size_t n = 0;
        for (uint8_t command : { 12, 14, 15, 20, 21 })
            n += h.sentSysExWithCommand (command).size();
        return n;
    }
};

// The input deselected on the Settings page: each request that waits for an answer is refused
// at the click with the reason, sends nothing and changes nothing; with the input chosen again
// the same click goes through.
TEST_F (UnansweredRequestsTest, WithTheInputDeselectedEveryRequestIsRefusedAtTheClick)
{
    showTab (settingsTab);
    auto* inputs = h.link.getInputListBox();
    ASSERT_TRUE (inputs->isRowSelected (0));
    inputs->selectRowsBasedOnModifierKeys (0, {}, true); // a click on the chosen row
    ASSERT_FALSE (h.link.inputOpened.load());

    for (const auto& c : clicks())
    {
        SCOPED_TRACE (c.what);
        showTab (c.tab);
        if (c.prepare)
            c.prepare();
        run (500);
        alerts->shown.clear();
        const auto before = picture();
        const auto sent = requestsSent();
        const auto programChanges = h.sim.receivedProgramChanges().size();

        click (c.button());
        ASSERT_EQ (alerts->shown.size(), 1u) << "the click was not refused";
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String (RequestRefusal::title), juce::String ("No synthesizer input is open")));
        run (4000);

        EXPECT_EQ (requestsSent(), sent) << "a request went out";
        EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges) << "the synth changed program";
        EXPECT_FALSE (h.link.isRequestPending());
        expectUnchanged (before);
    }

    showTab (settingsTab);
    inputs->selectRowsBasedOnModifierKeys (0, {}, true);
    ASSERT_TRUE (h.link.inputOpened.load());
    showTab (editTab);
    alerts->shown.clear();
    click (presetButton (2));
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    run (8000);
    EXPECT_EQ (h.sim.currentProgram(), 1);
    EXPECT_TRUE (sameBytes (h.editBuffer(), programPatch (1)));
}

// The return cable is missing: the input is open, the synth hears every request, and nothing
// it answers comes back. Each click goes out, and once its wait is over the input's line says
// that no answer came; nothing is taken. A PRESET button stays lit: the synth did change
// program, and plays that program, while the panel keeps the patch it had.
TEST_F (UnansweredRequestsTest, WithTheReturnCableMissingEveryRequestSaysNoAnswerCame)
{
    h.answersReturn = false;
    for (const auto& c : clicks())
    {
        SCOPED_TRACE (c.what);
        const bool forTheEditBuffer = c.tab == editTab;
        const juce::String expected = juce::String ("KELVO INPUT: No answer from the synthesizer")
                                      + (forTheEditBuffer ? ": patch not taken" : "");
        showTab (c.tab);
        if (c.prepare)
            c.prepare();
        run (6000);
        alerts->shown.clear();
        auto before = picture();
        const auto sent = requestsSent();
        const auto librarianSaid = librarian->statusLine.getText();

        // The last row's failure stays until this click, and fades then.
        click (c.button());
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_TRUE (runUntil ([this] { return window->getTrafficLabel (0).getText().isEmpty(); }, 1000));
        EXPECT_FALSE (inputLineWhile (1500).contains (expected)) << "said before the wait was over";
        if (c.onPage.isNotEmpty())
            EXPECT_EQ (librarian->statusLine.getText(), "") << "the page said so before the wait was over";
        EXPECT_EQ (requestsSent(), sent + 1) << "the request did not go out";
        const auto shown = inputLineWhile (2000);
        EXPECT_TRUE (shown.contains (expected)) << shown.joinIntoString (" | ");
        if (c.onPage.isNotEmpty())
        {
            // The traffic line fades; the page keeps saying it.
            run (3000);
            EXPECT_EQ (librarian->statusLine.getText(), c.onPage);
        }
        else
        {
            // Another page's request (the Edit page's waits for a patch too) is not the slots'.
            EXPECT_EQ (librarian->statusLine.getText(), librarianSaid);
        }

        if (c.button().getRadioGroupId() != 0)
        {
            EXPECT_EQ (h.sim.currentProgram(), 1);
            before.presetLights = { false, true, false, false, false };
        }
        expectUnchanged (before);
    }
}

// PRESET changes the synth's program and asks for the patch it plays. When that answer is lost,
// the panel keeps the patch it had while the synth plays another: once answers come back, the
// status check must not send the panel's patch over the program chosen, but ask for that
// program's patch, which the edit buffer (only) then takes. A control row where the answer
// comes; each row chooses another program, so its Preset RAM is its own.
TEST_F (UnansweredRequestsTest, AnAnswerLostForThePanelNeverLeadsToAnOverwrite)
{
    enum class Loss { none, returnCable, inputClosedDuringAnswer };
    struct Row { const char* what; int preset; Loss loss; };
    const Row rows[] = {
        { "the answer comes", 2, Loss::none },
        { "the return cable missing, then back", 3, Loss::returnCable },
        { "the input deselected while the answer comes, then selected again", 4, Loss::inputClosedDuringAnswer },
    };
    const juce::String lost ("No answer from the synthesizer: patch not taken");

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const int program = row.preset - 1;
        run (2000);
        const auto ram = h.sim.presetRam (program);
        ASSERT_FALSE (sameBytes (h.editBuffer(), ram)) << "the row would show nothing";
        const auto stored = storedPresets();
        const auto panelPatch = h.editBuffer();
        const auto transfers = h.sim.receivedTransfers().size();
        const auto patchAnswers = packetsReceived (50);
        h.statusHistory[0].clear();

        if (row.loss == Loss::returnCable)
            h.answersReturn = false;
        click (presetButton (row.preset));
        if (row.loss == Loss::inputClosedDuringAnswer)
        {
            ASSERT_TRUE (runUntil ([&] { return packetsReceived (50) > patchAnswers; }, 3000)) << "the answer never started";
            toggleInput();
            ASSERT_FALSE (h.link.inputOpened.load());
        }
        run (4000);
        EXPECT_EQ (h.sim.currentProgram(), program);
        if (row.loss != Loss::none)
        {
            EXPECT_TRUE (h.statusHistory[0].contains (lost)) << recentStatus (0);
            EXPECT_TRUE (sameBytes (h.editBuffer(), panelPatch)) << "taken before the answer came";
        }

        // Answers come back.
        h.answersReturn = true;
        if (row.loss == Loss::inputClosedDuringAnswer)
            toggleInput();
        EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == h.sim.currentPatch(); }, 10000)) << recentStatus (1);
        run (3000);

        for (size_t i = transfers; i < h.sim.receivedTransfers().size(); ++i)
            EXPECT_NE (h.sim.receivedTransfers()[i].command, 50)
                << "a patch was sent to Preset RAM " << (int) h.sim.receivedTransfers()[i].x2 + 1;
        EXPECT_TRUE (sameBytes (h.sim.presetRam (program), ram)) << "the synth's patch was overwritten";
        EXPECT_TRUE (sameBytes (h.editBuffer(), ram));
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), ram));
        EXPECT_EQ (changedPresets (stored), "");
    }
}

// "No answer from the synthesizer…" stays on the input's line while status polls come and go,
// also when the link sends the edit buffer again on its own, for as long as the user does not
// act; the user's next request or send then lets the next text replace it.
TEST_F (UnansweredRequestsTest, ANoAnswerStaysOnItsLineUntilTheUsersNextAction)
{
    // Each row chooses a program whose patch the panel does not hold, so the panel has one to
    // take once answers come back.
    struct Action
    {
        const char* what;
        int preset;
        std::function<void()> act;
    };
    const Action actions[] = {
        { "Request on the Edit page", 3, [this] { click (edit->getRequestButton()); } },
        { "a patch sent from the librarian", 4, [this]
          {
              sendFromLibrarian (freshPatch ("Sent As Action", 8), 5);
              showTab (editTab);
          } },
    };
    const juce::String failure ("KELVO INPUT: No answer from the synthesizer: patch not taken");
    auto line = [this] { return window->getTrafficLabel (0).getText(); };
    uint32_t seed = 10;

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.what);
        run (2000);
        ASSERT_FALSE (sameBytes (h.editBuffer(), programPatch (action.preset - 1))) << "the row would show nothing";
        h.answersReturn = false;
        click (presetButton (action.preset));
        ASSERT_TRUE (runUntil ([&] { return line() == failure; }, 4000)) << recentStatus (0);
        h.answersReturn = true;

        juce::StringArray shownInstead;
        afterStep = [&]
        {
            if (line() != failure && ! shownInstead.contains (line()))
                shownInstead.add (line());
        };
        const auto statusReplies = h.receivedTransfersOf (62);
        const auto patchSends = h.sentSysExWithCommand (50).size();

        // The panel gets the patch the synth plays; then the synth's patch changes and the status
        // check sends the edit buffer back, as it does on its own.
        ASSERT_TRUE (runUntil ([&] { return h.editBuffer() == h.sim.currentPatch(); }, 10000)) << recentStatus (1);
        ASSERT_TRUE (h.sim.setCurrentPatch (freshPatch ("Changed on synth", ++seed)));
        run (5500);
        afterStep = nullptr;

        EXPECT_GT (h.sentSysExWithCommand (50).size(), patchSends) << "the status check did not send the edit buffer";
        EXPECT_GE (h.receivedTransfersOf (62), statusReplies + 3) << "too few status polls to show anything";
        EXPECT_TRUE (shownInstead.isEmpty()) << shownInstead.joinIntoString (" | ");
        EXPECT_EQ (line(), failure);

        action.act();
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        EXPECT_TRUE (runUntil ([&] { return line() != failure; }, 5000)) << recentStatus (0);
    }
}

// After a lost answer the link asks for the synth's patch instead of sending its own, but only
// until the panel and the synth hold the same patch again, or the user has sent the synth a
// whole patch (the panel's, or a librarian patch to the program playing): then a rename (which
// reaches the synth as the status check sends the edit buffer) must not be taken back by a
// request for the synth's patch. Each row makes them agree another way, and renames at once.
TEST_F (UnansweredRequestsTest, OnceThePanelAndTheSynthAgreeAgainARenameReachesTheSynth)
{
    enum class Agree { statusMatches, patchTaken, userSends, userSendsWhileWaiting, hostChoosesPreset, librarianSends };
    struct Row { const char* what; int preset; Agree agree; const char* name; };
    const Row rows[] = {
        { "Request lost while the panel held the synth's patch: a status reply shows them equal", 0, Agree::statusMatches, "Same all along" },
        { "PRESET 3 lost: the panel takes program 3's patch once answers return", 3, Agree::patchTaken, "Taken then named" },
        { "PRESET 4 lost: the user clicks Send as the cable is back", 4, Agree::userSends, "Sent then named" },
        { "PRESET 2 lost: the user clicks Send while the answer is still awaited", 2, Agree::userSendsWhileWaiting, "Sent in the wait" },
        { "PRESET 5 lost: the host chooses the preset as the cable is back", 5, Agree::hostChoosesPreset, "Host then named" },
        { "PRESET 1 lost: the librarian sends a patch to Preset RAM 1 as the cable is back, renamed as it goes", 1,
          Agree::librarianSends, "Librarian named" },
    };
    const juce::String lost ("No answer from the synthesizer: patch not taken");

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_TRUE (runUntil ([&] { return h.editBuffer() == h.sim.currentPatch(); }, 10000)) << recentStatus (1);
        run (1000);
        const int program = h.sim.currentProgram();
        h.statusHistory[0].clear();

        h.answersReturn = false;
        click (row.agree == Agree::statusMatches ? (juce::Button&) edit->getRequestButton() : presetButton (row.preset));
        run (1000);
        if (row.agree == Agree::userSendsWhileWaiting)
            click (edit->getSendButton());
        run (3000);
        ASSERT_TRUE (h.statusHistory[0].contains (lost)) << recentStatus (0);
        h.answersReturn = true;

        switch (row.agree)
        {
            case Agree::statusMatches: run (3000); break;
            case Agree::patchTaken:
                ASSERT_TRUE (runUntil ([&] { return h.editBuffer() == h.sim.currentPatch(); }, 10000)) << recentStatus (1);
                break;
            case Agree::userSends: click (edit->getSendButton()); break;
            case Agree::userSendsWhileWaiting: break;
            case Agree::hostChoosesPreset: h.processor->setCurrentProgram (settings().getCurrentPresetIndex()); break;
            case Agree::librarianSends:
                sendFromLibrarian (freshPatch ("From Librarian", 41), row.preset);
                showTab (editTab);
                break;
        }
        run (300);
        if (row.agree == Agree::librarianSends)
            ASSERT_TRUE (h.link.isSendingTransfer()) << "the rename does not fall in the send";
        rename (row.name);
        run (8000);

        EXPECT_EQ (juce::String (nameOf (h.editBuffer())).trimEnd(), juce::String (row.name)) << "the rename was taken back";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth did not get the panel's patch";
        EXPECT_EQ (h.sim.currentProgram(), row.preset == 0 ? program : row.preset - 1);
    }
}

// The user's own patch sent whole to the program just chosen, while that program's patch is
// still on its way: "Send" (the edit buffer), or a librarian patch sent to its Preset RAM. Once
// it has gone, the synth plays the patch sent, so the lost answer says nothing of what it
// plays: a rename made as the patch goes out reaches the synth, and no request for the synth's
// patch takes it back.
TEST_F (UnansweredRequestsTest, APatchSentWholeBeforeAnAnswerIsLostKeepsTheRenameMadeMeanwhile)
{
    struct Row
    {
        const char* what;
        int preset;
        std::function<Bytes (int preset)> send; // returns the patch sent
        const char* name;
    };
    const Row rows[] = {
        { "Send", 3, [this] (int)
          {
              const auto sent = h.editBuffer();
              click (edit->getSendButton());
              return sent;
          }, "Sent By Send" },
        { "a librarian patch sent to the Preset RAM of the program chosen", 2, [this] (int preset)
          {
              const auto sent = freshPatch ("From Librarian", 40);
              sendFromLibrarian (sent, preset);
              showTab (editTab);
              return sent;
          }, "Librarian Named" },
    };
    const juce::String lost ("No answer from the synthesizer: patch not taken");
    constexpr size_t bodyStart = 24; // after the magic, the checksum and the name

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_TRUE (runUntil ([&] { return h.editBuffer() == h.sim.currentPatch(); }, 10000)) << recentStatus (1);
        run (1000);
        h.statusHistory[0].clear();

        h.answersReturn = false;
        click (presetButton (row.preset));
        run (200);
        const auto sent = row.send (row.preset);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (300);
        ASSERT_TRUE (h.link.isSendingTransfer()) << "the rename does not fall in the send";
        rename (row.name);
        ASSERT_TRUE (runUntil ([&] { return h.statusHistory[0].contains (lost); }, 5000)) << recentStatus (0);

        h.answersReturn = true;
        const auto patchRequests = h.sentSysExWithCommand (20).size();
        run (8000);

        EXPECT_EQ (h.sentSysExWithCommand (20).size(), patchRequests) << "the link asked for the synth's patch";
        EXPECT_EQ (juce::String (nameOf (h.editBuffer())).trimEnd(), juce::String (row.name)) << "the rename was taken back";
        EXPECT_TRUE (std::equal (sent.begin() + bodyStart, sent.end(), h.editBuffer().begin() + bodyStart))
            << "the edit buffer does not hold the patch sent";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth did not get the rename";
        EXPECT_EQ (h.sim.currentProgram(), row.preset - 1);
    }
}

// "reset page" sends the whole edit buffer with one page reset. While the link does not know
// what the synth plays (a PRESET's answer is still on its way, or was lost), that would put the
// other pages of the panel's patch over the program chosen: it is refused, saying why, until the
// panel holds the synth's patch again, and then resets that patch's page.
TEST_F (UnansweredRequestsTest, ResetPageWhileTheSynthsPatchIsUnknownLeavesTheSynthsProgramAlone)
{
    const juce::String lost ("No answer from the synthesizer: patch not taken");
    constexpr int oscPitch = 3; // its page is the oscillator's object

    struct Row
    {
        const char* what;
        bool beforeTheLoss; // clicked while the answer is awaited, or once it is known lost
        const char* refusal;
    };
    const Row rows[] {
        { "once the answer is lost", false, RequestRefusal::unknownPatch },
        { "while the answer that will be lost is awaited", true, RequestRefusal::patchOnItsWay },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        click (presetButton (1));
        ASSERT_TRUE (runUntil ([&] { return h.sim.currentProgram() == 0 && h.editBuffer() == h.sim.currentPatch(); }, 10000))
            << recentStatus (1);
        turnKnob (oscPitch, 7000);
        run (1000);
        const auto program3 = h.sim.presetRam (2);
        ASSERT_FALSE (sameBytes (h.editBuffer(), program3)) << "the row would show nothing";
        h.statusHistory[0].clear();

        click (presetButton (3));
        ASSERT_TRUE (runUntil ([&] { return h.sim.currentProgram() == 2; }, 1000));
        toggleInput();
        ASSERT_FALSE (h.link.inputOpened.load());
        auto waitForTheLoss = [&] { return runUntil ([&] { return h.statusHistory[0].contains (lost); }, 5000); };
        if (! row.beforeTheLoss)
        {
            ASSERT_TRUE (waitForTheLoss()) << recentStatus (0);
        }
        const auto patchSends = h.sentSysExWithCommand (50).size();

        alerts->shown.clear();
        click (edit->getResetPageButton());
        EXPECT_EQ (alerts->shown, (std::vector { std::make_pair (juce::String (RequestRefusal::title), juce::String (row.refusal)) }))
            << "reset page was not refused so";
        if (row.beforeTheLoss)
        {
            ASSERT_TRUE (waitForTheLoss()) << recentStatus (0);
        }

        toggleInput();
        ASSERT_TRUE (h.link.inputOpened.load());
        EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == program3; }, 10000)) << recentStatus (0);
        run (3000);
        EXPECT_EQ (h.sentSysExWithCommand (50).size(), patchSends) << "a patch went to the synth";
        EXPECT_TRUE (sameBytes (h.sim.presetRam (2), program3)) << "program 3 lost its patch";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), program3));

        // The panel holds program 3's patch again: its page is reset on it.
        alerts->shown.clear();
        click (edit->getResetPageButton());
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (4000);
        EXPECT_GT (h.sentSysExWithCommand (50).size(), patchSends) << "the reset did not reach the synth";
        EXPECT_EQ (nameOf (h.editBuffer()), nameOf (program3));
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer()));
    }
}
