#include "CableRateEditorTest.h"
#include "KelvoPluginParameter.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "RequestRefusal.h"
#include "TempFolder.h"

#include <algorithm>

// Each answer of the synth goes where it was asked for, whatever tab is shown when it
// arrives; nothing stored changes without "store"; edits made while an answer is on its way
// are kept; a late timer loses nothing. All at the cable's rate with the editor as a user has it.
using ReplyRouting = CableRateEditorTest;

namespace
{
const char* tabName (int tab)
{
    static const char* const names[] { "Edit", "Settings", "librarian", "Firmware" };
    return names[tab];
}

const char* kindName (RecordKind kind)
{
    return kind == RecordKind::patch ? "patch" : kind == RecordKind::pattern ? "pattern" : "sequence";
}
} // namespace

// A bank takes about 90 s at the cable's rate; the user looks at the Edit page meanwhile.
TEST_F (ReplyRouting, ABankAskedOnTheLibrarianLandsThereWhileTheEditTabIsShown)
{
    showTab (librarianTab);
    chooseLibrarian (RecordKind::patch, true, 4); // "FLASH bank: 3"
    const auto presets = storedPresets();
    const auto editBuffer = h.editBuffer();
    click (librarian->requestButton);
    ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    run (1500);
    showTab (editTab);

    ASSERT_TRUE (runUntil ([this] { return h.receivedTransfersOf (51) > 0; }, 120000)) << "the bank never came";
    run (1000);
    EXPECT_TRUE (sameBytes (librarianBank (RecordKind::patch), h.sim.patchBank (3)))
        << "the patch bank asked for on the librarian, arriving while the Edit tab was shown, is not in the librarian";
    EXPECT_TRUE (h.statusHistory[0].contains ("Received patch bank")) << "status line: " << recentStatus (0);
    EXPECT_EQ (changedPresets (presets), "") << "the bank changed a stored preset";
    EXPECT_TRUE (sameBytes (h.editBuffer(), editBuffer)) << "the bank changed the edit buffer";

    showTab (librarianTab);
    run (200);
    const auto* slot8 = h.sim.patchBank (3).data() + 7 * patchSize;
    EXPECT_EQ (librarian->loadSaveRows[7]->text, "[08] " + juce::String (nameOf (Bytes (slot8, slot8 + patchSize))))
        << "the librarian shows the received bank when it is shown again";
}

// One item asked for on the librarian goes into the row that was current at the click, and
// nowhere else: not into a row chosen since, another row of any kind, a stored preset or the
// edit buffer.
TEST_F (ReplyRouting, ALibrarianItemLandsInTheRowItWasAskedForWhateverFollows)
{
    struct Kind { RecordKind kind; SimRecord::Kind simKind; uint8_t reply; };
    const Kind kinds[] {
        { RecordKind::patch, SimRecord::Kind::patch, 50 },
        { RecordKind::pattern, SimRecord::Kind::pattern, 55 },
        { RecordKind::sequence, SimRecord::Kind::sequence, 60 },
    };
    struct Case { const char* what; int tab; int rowMeanwhile; };
    const Case cases[] {
        { "the Edit tab shown meanwhile", editTab, -1 },
        { "the Settings tab shown meanwhile", settingsTab, -1 },
        { "another row chosen meanwhile", librarianTab, 6 },
    };
    constexpr RecordKind allKinds[] { RecordKind::patch, RecordKind::pattern, RecordKind::sequence };
    uint32_t seed = 100;
    for (const auto& k : kinds)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (kindName (k.kind)) + ", " + c.what);
            showTab (librarianTab);
            chooseLibrarian (k.kind, false);
            clickLibrarianRow (4);
            run (500);
            ++seed;
            const auto asked = SimRecord::make (k.simKind, "Asked " + std::to_string (seed), seed);
            ASSERT_TRUE (k.kind == RecordKind::patch     ? h.sim.setCurrentPatch (asked)
                         : k.kind == RecordKind::pattern ? h.sim.setCurrentPattern (asked)
                                                         : h.sim.setCurrentSequence (asked));
            const auto presets = storedPresets();
            const auto editBuffer = h.editBuffer();
            std::vector<Bytes> banks;
            for (auto kind : allKinds)
                banks.push_back (librarianBank (kind));
            const int repliesBefore = h.receivedTransfersOf (k.reply);
            alerts->shown.clear();

            click (librarian->requestButton);
            ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
            run (300);
            if (c.rowMeanwhile >= 0)
                clickLibrarianRow (c.rowMeanwhile);
            else
                showTab (c.tab);
            ASSERT_TRUE (runUntil ([&] { return h.receivedTransfersOf (k.reply) > repliesBefore; }, 60000)) << "no answer came";
            // Also long enough for the edit buffer the status poll sends back over the synth's
            // changed patch, so the next request is not refused.
            run (5000);

            EXPECT_TRUE (sameBytes (librarianSlot (k.kind, 4), asked)) << "librarian row 05 did not get the item it asked for";
            for (auto kind : allKinds)
            {
                const auto now = librarianBank (kind);
                const auto& before = banks[(size_t) kind];
                const auto size = (long) recordSize (kind);
                for (int row = 0; row < LibrarianSlots::slotCount (kind); ++row)
                    if (kind != k.kind || row != 4)
                        EXPECT_TRUE (std::equal (now.begin() + row * size, now.begin() + (row + 1) * size, before.begin() + row * size))
                            << "librarian " << kindName (kind) << " row " << row + 1 << " changed to \""
                            << nameOf (librarianSlot (kind, row)) << "\"";
            }
            EXPECT_EQ (changedPresets (presets), "") << "a stored preset took the librarian's item";
            EXPECT_TRUE (sameBytes (h.editBuffer(), editBuffer)) << "the edit buffer took the librarian's item";
        }
}

// "Request" on the Edit page, then another tab before the answer is in: the answer still goes
// into the current edit buffer, marked as modified, and into nothing else.
TEST_F (ReplyRouting, RequestOnTheEditPageLandsInTheEditBufferWhateverTabIsShown)
{
    uint32_t seed = 200;
    for (int tab : { settingsTab, firmwareTab, librarianTab })
    {
        SCOPED_TRACE (tabName (tab));
        showTab (editTab);
        run (1500);
        const auto asked = freshPatch ("Synth Patch", ++seed);
        ASSERT_TRUE (h.sim.setCurrentPatch (asked));
        const auto presets = storedPresets();
        const auto slots = librarianBank (RecordKind::patch);

        click (edit->getRequestButton());
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (100);
        showTab (tab);
        run (5000);

        EXPECT_TRUE (sameBytes (h.editBuffer(), asked))
            << "the answer to \"Request\", arriving while the " << tabName (tab) << " tab was shown, is not in the edit buffer";
        EXPECT_TRUE (settings().isPresetEdited (settings().getCurrentPresetIndex())) << "the answer is not marked as modified";
        EXPECT_EQ (changedPresets (presets), "") << "\"Request\" wrote a stored preset";
        EXPECT_TRUE (librarianBank (RecordKind::patch) == slots) << "the answer to \"Request\" landed in a librarian slot";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ";
        click (edit->getRestoreButton());
        run (4000);
    }
}

// "Request", then a PRESET button before the answer is in: each answer goes into the edit
// buffer in turn, and no stored preset takes either.
TEST_F (ReplyRouting, RequestThenAPresetButtonChangesNoStoredPreset)
{
    for (uint32_t gap : { 300u, 1000u, 1800u })
    {
        SCOPED_TRACE ("PRESET 3 clicked " + std::to_string (gap) + " ms after \"Request\"");
        showTab (editTab);
        const auto asked = freshPatch ("Synth Patch", 300 + gap);
        ASSERT_TRUE (h.sim.setCurrentPatch (asked));
        const auto presets = storedPresets();
        alerts->shown.clear();

        const auto program3 = programPatch (2);

        click (edit->getRequestButton());
        run (gap);
        click (presetButton (3));
        EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (8000);

        EXPECT_EQ (changedPresets (presets), "") << "a stored preset changed without \"store\"";
        EXPECT_EQ (h.sim.currentProgram(), 2);
        EXPECT_TRUE (sameBytes (h.editBuffer(), program3)) << "the edit buffer does not hold program 3's patch";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ";
        click (edit->getRestoreButton());
        run (4000);
    }
}

// The preset the user named and stored keeps its name and bytes through a PRESET button and
// "Request"; "restore" brings it back, and the synth plays it again.
TEST_F (ReplyRouting, AStoredPresetKeepsItsNameThroughAPresetButtonAndRequest)
{
    choosePreset (9);
    run (4000);
    ASSERT_EQ (settings().getCurrentPresetIndex(), 9);
    rename ("Gamma Ten");
    run (2000);
    click (edit->getStoreButton());
    run (2000);
    const auto stored = storedPresets()[9];
    ASSERT_EQ (nameOf (stored), "Gamma Ten       ");
    const auto presets = storedPresets();
    const auto program3 = programPatch (2);

    click (presetButton (3));
    run (5000);
    click (edit->getRequestButton());
    run (5000);

    EXPECT_EQ (changedPresets (presets), "") << "PRESET 3 and \"Request\" changed a stored preset";
    EXPECT_EQ (edit->getPresetBox().getItemText (9).trimEnd(), "*[10] Gamma Ten") << "the preset box does not show the stored preset as modified";
    EXPECT_TRUE (sameBytes (h.editBuffer(), program3)) << "the edit buffer does not hold the synth's patch";
    EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ";

    click (edit->getRestoreButton());
    run (5000);
    EXPECT_TRUE (sameBytes (h.editBuffer(), stored)) << "\"restore\" did not bring the stored preset back";
    EXPECT_TRUE (sameBytes (h.sim.currentPatch(), stored));
    EXPECT_EQ (edit->getPresetBox().getItemText (9).trimEnd(), "[10] Gamma Ten");
}

// A patch the synth sends that nobody here asked for is stored nowhere, whatever tab is shown.
TEST_F (ReplyRouting, APatchNobodyAskedForIsStoredNowhere)
{
    uint32_t seed = 400;
    for (int tab : { editTab, librarianTab, settingsTab })
    {
        SCOPED_TRACE (tabName (tab));
        showTab (tab);
        run (1500);
        const auto presets = storedPresets();
        const auto editBuffer = h.editBuffer();
        const auto slots = librarianBank (RecordKind::patch);
        const int before = h.receivedTransfersOf (50);

        const auto unasked = freshPatch ("Unasked Patch", ++seed);
        ASSERT_TRUE (h.sim.setCurrentPatch (unasked));
        synthSendsItsPatchUnasked();
        ASSERT_TRUE (runUntil ([&] { return h.receivedTransfersOf (50) > before; }, 10000));
        run (4000);

        EXPECT_EQ (changedPresets (presets), "") << "the unasked patch went into a stored preset";
        EXPECT_TRUE (sameBytes (h.editBuffer(), editBuffer)) << "the unasked patch went into the edit buffer";
        EXPECT_TRUE (librarianBank (RecordKind::patch) == slots) << "the unasked patch went into a librarian slot";
    }
}

//==============================================================================================
// Edits made while an answer is on its way

namespace
{
// The host moves one of its parameters, as its automation does. Returns the record the synth
// must end up with.
std::array<uint8_t, 4> automate (KelvoEditPluginAudioProcessor& processor, int index, int value)
{
    auto* parameter = processor.getHostParameter (index);
    std::array<uint8_t, 4> record {};
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no host parameter " << index;
        return record;
    }
    static_cast<juce::AudioProcessorParameter&> (*parameter).setValue (parameter->convertTo0to1 ((float) value));
    parameter->encodeRecord (value, record.data());
    return record;
}
} // namespace

// A knob, the host's automation or a rename made after "Request" or a PRESET button went out
// and before its answer is in: the synth applied it after it made its answer, so it is kept;
// after things settle the edit buffer is the synth's patch, the edit included. "reset page"
// would send the panel's whole patch over the synth's meanwhile: it is refused, saying why, and
// the answer lands as it came.
TEST_F (ReplyRouting, AnEditMadeWhileAnAnswerIsOnItsWayIsKept)
{
    turnKnob (2, 100); // OSC1 level: object 2 is the active object
    run (3000);

    struct Case { const char* what; int preset; const char* edit; };
    const Case cases[] {
        { "knob after \"Request\"", 0, "knob" },
        { "knob after PRESET 3", 3, "knob" },
        { "knob after PRESET 2, while the answer is half in", 2, "late knob" },
        { "\"reset page\" after \"Request\"", 0, "reset page" },
        { "rename after \"Request\"", 0, "rename" },
        { "host automation after \"Request\"", 0, "automation" },
        { "host automation after PRESET 4", 4, "automation" },
    };
    uint32_t seed = 500;
    int value = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto asked = c.preset == 0 ? freshPatch ("Synth Patch", ++seed) : programPatch (c.preset - 1);
        if (c.preset == 0)
            ASSERT_TRUE (h.sim.setCurrentPatch (asked));
        alerts->shown.clear();

        click (c.preset == 0 ? (juce::Button&) edit->getRequestButton() : presetButton (c.preset));
        run (std::string (c.edit) == "late knob" ? 900 : 200);

        const std::string edited = c.edit;
        Bytes expected = asked;
        std::array<uint8_t, 4> record {};
        const bool parameterMoved = edited == "knob" || edited == "late knob" || edited == "automation";
        std::vector<std::pair<juce::String, juce::String>> said;
        if (parameterMoved)
        {
            value += 700;
            record = edited == "automation" ? automate (*h.processor, 10, value % 4000) // OSC1 Level, as knob 2
                                            : turnKnob (2, value);
            expected = withRecord (asked, record);
        }
        else if (edited == "reset page")
        {
            click (edit->getResetPageButton());
            said.emplace_back (RequestRefusal::title, RequestRefusal::patchOnItsWay);
        }
        else
        {
            rename ("Renamed Meanwhile");
            writePatchName ("Renamed Meanwhile", expected.data());
            stampPatchHeader (expected.data());
        }
        EXPECT_EQ (alerts->shown, said);
        run (9000);

        if (parameterMoved)
        {
            EXPECT_TRUE (holds (h.editBuffer(), record)) << "the knob move " << describe (record) << " is not in the edit buffer";
            EXPECT_TRUE (holds (h.sim.currentPatch(), record)) << "the synth lost the knob move " << describe (record);
        }
        EXPECT_TRUE (sameBytes (h.editBuffer(), expected)) << "the edit buffer is not the answer with the edit on top";
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ after settling";
    }
}

// Choosing a preset, "restore" and a host's state restore each send the whole edit buffer,
// about 2 s at the cable's rate. Knobs turned or host parameters automated meanwhile are held
// and sent when the link is free: the synth ends with the last value of each.
TEST_F (ReplyRouting, KnobsTurnedWhileThePatchGoesOutReachTheSynth)
{
    juce::MemoryBlock state;
    h.processor->getStateInformation (state);

    struct Case { const char* what; std::function<void()> sendPatch; bool byHost = false; };
    const Case cases[] {
        { "preset box", [this] { choosePreset (6); } },
        { "restore", [this] { click (edit->getRestoreButton()); } },
        { "host state restore", [&] { h.processor->setStateInformation (state.getData(), (int) state.getSize()); } },
        { "preset box again", [this] { choosePreset (2); } },
        { "preset box, the host's automation meanwhile", [this] { choosePreset (5); }, true },
        { "host state restore, the host's automation meanwhile",
          [&] { h.processor->setStateInformation (state.getData(), (int) state.getSize()); }, true },
    };
    int value = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        turnKnob (24, value); // a change for "restore" to undo
        run (3000);
        c.sendPatch();
        ASSERT_TRUE (runUntil ([this] { return h.link.isSendingTransfer(); }, 500)) << "no patch went out";

        std::vector<std::array<uint8_t, 4>> latest;
        const size_t nrpnsBefore = h.sim.receivedNrpns().size();
        int duringSend = 0;
        // The host moves its parameters instead: OSC1 Level, LFO1 Frequency, EG3 Decay, OSC1 Pitch.
        const int controls[] { 2, 24, 2, 25, 3, 24 }, hostParameters[] { 10, 330, 10, 346, 20, 330 };
        for (size_t i = 0; i < std::size (controls); ++i)
        {
            run (150);
            duringSend += h.link.isSendingTransfer() ? 1 : 0;
            value += 137;
            const auto r = c.byHost ? automate (*h.processor, hostParameters[i], value % 4000)
                                    : turnKnob (controls[i], value % 4000);
            latest.erase (std::remove_if (latest.begin(), latest.end(), [&] (auto& x) { return x[0] == r[0] && x[1] == r[1]; }),
                          latest.end());
            latest.push_back (r);
        }
        ASSERT_GE (duringSend, 3) << "the knobs were not turned while the patch went out";
        run (8000);

        const auto& nrpns = h.sim.receivedNrpns();
        for (const auto& r : latest)
        {
            const bool sent = std::any_of (nrpns.begin() + (long) nrpnsBefore, nrpns.end(), [&] (const KelvoSim::Nrpn& n)
                                           { return n.object == r[0] && n.parameter == r[1] && n.msb == r[2] && n.lsb == r[3]; });
            EXPECT_TRUE (sent) << "the knob move " << describe (r) << " was never sent to the synth";
            EXPECT_TRUE (holds (h.sim.currentPatch(), r)) << "the synth's patch lacks the knob move " << describe (r);
            EXPECT_TRUE (holds (h.editBuffer(), r)) << "the edit buffer lost the knob move " << describe (r);
        }
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ";
    }
}

//==============================================================================================
// The hand-over

// The message thread runs late (the timer held back 200 to 500 ms) just as a user's answer
// comes in, with screenshots running: the answer is handed over at the late tick all the
// same, and after the pause no more than one screenshot request is ever outstanding.
TEST_F (ReplyRouting, ALateTimerLosesNoAnswer)
{
    int outstandingAfterPause = 0;
    bool watching = false;
    afterStep = [&]
    {
        if (watching)
            outstandingAfterPause = std::max (outstandingAfterPause, screenshotRequests() - screenshotReplies());
    };

    uint32_t seed = 700;
    for (uint32_t hold : { 200u, 350u, 500u })
        for (int packetsLeft : { 1, 4, 8, 14 })
        {
            const auto what = "timer held " + std::to_string (hold) + " ms from " + std::to_string (packetsLeft)
                              + " packets before the answer's end";
            SCOPED_TRACE (what);
            showTab (editTab);
            run (1000);
            const auto asked = freshPatch ("Synth Patch", ++seed);
            ASSERT_TRUE (h.sim.setCurrentPatch (asked));
            const int packetsBefore = packetsReceived (50);
            constexpr int patchPackets = (patchSize + 4 + 63) / 64;

            click (edit->getRequestButton());
            ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
            ASSERT_TRUE (runUntil ([&] { return packetsReceived (50) - packetsBefore >= patchPackets - packetsLeft; }, 10000));
            holdTimer (hold);
            watching = true;
            run (400);
            EXPECT_EQ (nameOf (h.editBuffer()), nameOf (asked)) << "the answer was lost";
            run (3000);
            watching = false;
            EXPECT_TRUE (sameBytes (h.editBuffer(), asked));
            EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer())) << "the synth and the edit buffer differ";
            EXPECT_LE (outstandingAfterPause, 1) << "screenshot requests piled up after the pause";
            outstandingAfterPause = 0;
        }
}

// The setup backup arrives and its save dialog stays open for 8 s while the user picks a file.
// The dialog does not run inside the link's timer tick, so the status poll and the hand-over go
// on meanwhile; the backup is saved; afterwards answers come in time with at most one
// screenshot request outstanding.
TEST_F (ReplyRouting, AnOpenSaveDialogDoesNotStopTheLink)
{
    dispatchMessages = true;
    TempFolder temp;
    const auto file = temp.dir.getChildFile ("kelvo.setup");
    dialogs->answers.push_back (file);
    showTab (firmwareTab);
    run (1000);

    bool dialogSeen = false, openedInsideTick = false;
    int pollsWhileOpen = 0;
    dialogs->whileOpen = [&]
    {
        dialogSeen = true;
        // A modal loop: the message thread's timers go on inside it, except a tick that opened
        // it, which waits for the dialog to close. The worker goes on either way.
        openedInsideTick = insideTick;
        timerHeld = openedInsideTick;
        const int before = statusRequests();
        run (8000);
        pollsWhileOpen = statusRequests() - before;
        timerHeld = false;
    };
    click (firmware->getRequestSetupButton());
    ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    ASSERT_TRUE (runUntil ([&] { return dialogSeen; }, 5000)) << "the setup data was never offered for saving";
    EXPECT_FALSE (openedInsideTick) << "the save dialog runs inside the link's timer tick";
    EXPECT_GE (pollsWhileOpen, 6) << "the status poll stopped while the save dialog was open";
    juce::MemoryBlock saved;
    file.loadFileAsData (saved);
    EXPECT_TRUE (sameBytes (Bytes ((const uint8_t*) saved.getData(), (const uint8_t*) saved.getData() + saved.getSize()), h.sim.setupData()));

    showTab (editTab);
    run (1000);
    int outstanding = 0;
    afterStep = [&] { outstanding = std::max (outstanding, screenshotRequests() - screenshotReplies()); };
    const auto asked = freshPatch ("Synth Patch", 800);
    ASSERT_TRUE (h.sim.setCurrentPatch (asked));
    click (edit->getRequestButton());
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    run (3000);
    EXPECT_EQ (nameOf (h.editBuffer()), nameOf (asked)) << "the answer to \"Request\" after the dialog is late or lost";
    EXPECT_LE (outstanding, 1) << "screenshot requests piled up after the dialog";
}

//==============================================================================================
// A request behind a long answer

// While a bank comes in (about 90 s), a click that asks the synth for more is refused at once
// with its reason, and nothing waits in silence; behind a single patch (about 2 s) it is
// answered in turn.
TEST_F (ReplyRouting, ARequestBehindALongAnswerIsRefusedAtOnceBehindAShortOneAnsweredInTurn)
{
    const juce::String stillReceiving = "Still receiving the reply to the last request";

    struct Case { const char* what; int tab; std::function<void()> ask; };
    const Case cases[] {
        { "\"Request\" on the Edit page", editTab, [this] { click (edit->getRequestButton()); } },
        { "the librarian's request", librarianTab, [this] { chooseLibrarian (RecordKind::pattern, false); click (librarian->requestButton); } },
        { "\"Get Kelvo info\"", firmwareTab, [this] { click (firmware->getGetInfoButton()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showTab (librarianTab);
        chooseLibrarian (RecordKind::patch, true, 2); // "FLASH bank: 1"
        const int banksBefore = h.receivedTransfersOf (51);
        click (librarian->requestButton);
        run (3000);
        showTab (c.tab);
        run (2000);
        const int commandsBefore = (int) h.sim.receivedCommands().size();
        alerts->shown.clear();

        c.ask();
        EXPECT_EQ (alerts->shown.size(), 1u) << "not refused at once while a bank comes in";
        if (! alerts->shown.empty())
            EXPECT_EQ (alerts->shown[0].second, stillReceiving);
        run (500);
        for (size_t i = (size_t) commandsBefore; i < h.sim.receivedCommands().size(); ++i)
            EXPECT_TRUE (h.sim.receivedCommands()[i].command == 16 || h.sim.receivedCommands()[i].command == 17)
                << "the refused request went out all the same: command " << (int) h.sim.receivedCommands()[i].command;
        ASSERT_TRUE (runUntil ([&] { return h.receivedTransfersOf (51) > banksBefore; }, 120000)) << "the bank never came";
        run (4000);
    }

    // Behind a single patch.
    showTab (librarianTab);
    chooseLibrarian (RecordKind::patch, false);
    clickLibrarianRow (2);
    const auto first = freshPatch ("First Patch", 900);
    ASSERT_TRUE (h.sim.setCurrentPatch (first));
    alerts->shown.clear();
    click (librarian->requestButton);
    run (200);
    showTab (editTab);
    run (300);
    click (edit->getRequestButton());
    EXPECT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
    run (6000);
    EXPECT_TRUE (sameBytes (librarianSlot (RecordKind::patch, 2), first)) << "the librarian's patch did not reach its row";
    EXPECT_EQ (nameOf (h.editBuffer()), nameOf (first)) << "the request behind a single patch was not answered";
}
