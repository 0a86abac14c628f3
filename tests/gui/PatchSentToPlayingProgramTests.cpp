#include "CableRateEditorTest.h"
#include "PatchFieldMap.h"
#include "KelvoPluginParameter.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

// A patch the librarian sends to the Preset RAM location of the program the synth plays is
// what the synth plays from then on; the Edit page follows it and the status check must not
// send the old edit buffer back over it.
class PatchSentToPlayingProgram : public CableRateEditorTest
{
protected:
    // The panel's first knob shows the edit buffer's value, as far as it reaches.
    int knobShown() { return (int) edit->getControl (2).getKnob()->getValue(); }
    int knobInEditBuffer()
    {
        PatchField field;
        EXPECT_TRUE (findPatchField (2, 1, field));
        const auto buffer = h.editBuffer();
        const auto& b = edit->getControl (2).getBinding (0);
        return std::clamp ((int) (readPatchField (buffer.data(), field) + readObjectBias (buffer.data(), 2)), b.getMinimum(), b.getMaximum());
    }

};

TEST_F (PatchSentToPlayingProgram, IsPlayedAndTakenIntoTheEditBufferOnlyThere)
{
    uint32_t seed = 700;
    for (int ram : { 1, 3 })
    {
        SCOPED_TRACE ("Preset RAM: " + std::to_string (ram));
        ASSERT_EQ (h.sim.currentProgram(), 0);
        const auto storedBefore = storedPresets();
        const auto editBefore = h.editBuffer();
        const auto sent = freshPatch ("Sent To Ram " + std::to_string (ram), ++seed);

        sendFromLibrarian (sent, ram);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        const int polls = statusRequests();
        run (8000);
        ASSERT_GT (statusRequests(), polls + 4) << "the status check did not run";

        EXPECT_TRUE (sameBytes (h.sim.presetRam (ram - 1), sent));
        EXPECT_EQ (changedPresets (storedBefore), "");
        if (ram == 1)
        {
            EXPECT_TRUE (sameBytes (h.sim.currentPatch(), sent));
            EXPECT_TRUE (sameBytes (h.editBuffer(), sent));
            EXPECT_EQ (h.link.lastSentPatchCrc.load(), readU32At (sent.data(), 4));
            EXPECT_TRUE (edit->getPresetBox().getText().startsWith ("*")) << edit->getPresetBox().getText();
            EXPECT_EQ (knobShown(), knobInEditBuffer());

            // Another program and back: each brings what the synth plays.
            showTab (editTab);
            click (presetButton (2));
            EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == programPatch (1); }, 10000));
            click (presetButton (1));
            EXPECT_TRUE (runUntil ([&] { return h.editBuffer() == sent; }, 10000));
            run (5000);
            EXPECT_TRUE (sameBytes (h.sim.currentPatch(), sent));
            EXPECT_TRUE (sameBytes (h.editBuffer(), sent));
        }
        else
        {
            EXPECT_TRUE (sameBytes (h.editBuffer(), editBefore));
            EXPECT_TRUE (sameBytes (h.sim.currentPatch(), editBefore));
        }
    }
}

// Edits made while the patch goes out reach the synth after it, so they stay on top of it.
TEST_F (PatchSentToPlayingProgram, KeepsTheEditsMadeWhileItGoesOut)
{
    auto* level = h.processor->parameterMap[2 * 128 + 1];
    ASSERT_NE (level, nullptr);
    auto automate = [level] (int value)
    {
        *static_cast<juce::AudioParameterInt*> (level) = value;
        std::array<uint8_t, 4> record {};
        level->encodeRecord (value, record.data());
        return record;
    };
    struct Case
    {
        const char* source;
        std::function<std::array<uint8_t, 4>()> edit;
        uint32_t afterMs; // after the click on Send
    };
    const Case cases[] {
        { "a knob turned on the panel", [this] { return turnKnob (2, 1500); }, 300 },
        { "the host's automation, before the worker's next pass", [&] { return automate (2500); }, 0 },
    };
    uint32_t seed = 800;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto storedBefore = storedPresets();
        const auto sent = freshPatch ("Sent While Edited", ++seed);
        sendFromLibrarian (sent, 1);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (c.afterMs);
        ASSERT_TRUE (h.link.isSendingTransfer());
        const auto record = c.edit();
        run (8000);

        EXPECT_TRUE (sameBytes (h.editBuffer(), withRecord (sent, record))) << describe (record);
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), h.editBuffer()));
        EXPECT_TRUE (sameBytes (h.sim.presetRam (0), sent));
        EXPECT_EQ (changedPresets (storedBefore), "");
    }
}

// What the user did around the send decides what the synth plays; the edit buffer holds that.
TEST_F (PatchSentToPlayingProgram, FollowsOnlyWhatTheSynthEndsUpPlaying)
{
    const auto sent = freshPatch ("Sent Around", 900);

    // PRESET 1 pressed again just before: its answer brings the patch played before the send.
    {
        SCOPED_TRACE ("the playing program's patch is on its way to the edit buffer");
        showTab (editTab);
        click (presetButton (1));
        run (50);
        ASSERT_TRUE (h.link.replyOutstanding.load());
        sendFromLibrarian (sent, 1);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (8000);
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), sent));
        EXPECT_TRUE (sameBytes (h.editBuffer(), sent));
    }

    // The host chooses preset 6 before the worker's next pass: the synth gets preset 6 after
    // the patch, and preset 6's edit buffer stays as it was.
    {
        SCOPED_TRACE ("the host chooses another preset as it goes");
        const auto sentToo = freshPatch ("Sent Then Left", 901);
        Bytes preset6 (patchSize);
        settings().getEditBuffer (5, preset6.data());
        sendFromLibrarian (sentToo, 1);
        h.processor->setCurrentProgram (5);
        run (8000);
        EXPECT_TRUE (sameBytes (h.editBuffer(), preset6));
        EXPECT_TRUE (sameBytes (h.sim.currentPatch(), preset6));
    }
}

// A send that does not reach the synth changes nothing: refused as busy (another instance's
// transfer holds the synth), or with no output open.
TEST_F (PatchSentToPlayingProgram, ChangesNothingWhenItDoesNotGoOut)
{
    KelvoEditPluginAudioProcessor other (LinkOptions { &h.ports, &h.clock, false });
    struct Case
    {
        const char* why;
        std::function<void()> prepare;
    };
    const Case cases[] {
        { "another instance sends", [&]
          {
              const Bytes otherTransfer (20000, 0x01);
              ASSERT_GT (other.midiProcessor->sendSysExStream (otherTransfer.data(), otherTransfer.size(), 0), 0u);
              ASSERT_FALSE (h.link.isSendingTransfer());
          } },
        { "the output is closed", [this]
          {
              h.link.closeDevice (false, 0);
              ASSERT_FALSE (h.link.outputOpened.load());
          } },
    };
    uint32_t seed = 950;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        run (3000);
        const auto editBefore = h.editBuffer();
        const auto ramBefore = h.sim.presetRam (0);
        c.prepare();
        sendFromLibrarian (freshPatch ("Not Sent", ++seed), 1);
        run (8000);
        EXPECT_TRUE (sameBytes (h.editBuffer(), editBefore));
        EXPECT_TRUE (sameBytes (h.sim.presetRam (0), ramBefore));
    }
}

// A pattern or a sequence sent to the first location is no patch for the program playing.
TEST_F (PatchSentToPlayingProgram, OtherKindsLeaveTheEditBufferAlone)
{
    const auto editBefore = h.editBuffer();
    showTab (librarianTab);
    for (auto [kind, simKind] : { std::pair { RecordKind::pattern, SimRecord::Kind::pattern },
                                  std::pair { RecordKind::sequence, SimRecord::Kind::sequence } })
    {
        chooseLibrarian (kind, false, 1);
        const auto item = SimRecord::make (simKind, "Not A Patch", 960);
        librarian->getSlots().store (kind, 1, item.data());
        clickLibrarianRow (1);
        click (librarian->sendButton);
        ASSERT_TRUE (alerts->shown.empty()) << alerts->shown[0].second;
        run (8000);
        EXPECT_TRUE (sameBytes (h.editBuffer(), editBefore));
    }
}
