// The status check's own resends of the edit buffer, over many seconds of polls at the cable
// rate: they mend a lost or refused send, and they stop once five in a row changed nothing
// (a new instance at program 0 while the synth plays program 2 stores its edit buffer in slot 0,
// which the synth does not play), until either side changes.
#include "LinkHarness.h"
#include "SimRecord.h"

#include <gtest/gtest.h>

namespace
{
// A link with the sim's replies crossing the cable at its rate.
struct RestingLink
{
    RestingLink() { h.replyBytesPerSecond = 3125; }

    size_t editBufferSends() const
    {
        size_t n = 0;
        for (auto& t : h.sim.receivedTransfers())
            n += t.command == 50 && t.x1 == 126 ? 1 : 0;
        return n;
    }

    // The synth plays program 2, holding a patch the fresh link's edit buffer does not; the
    // link starts at program 0 with its editor open.
    void synthOnProgramTwo()
    {
        ASSERT_TRUE (h.sim.receive (std::vector<uint8_t> { 0xC0, 2 }).empty());
        ASSERT_TRUE (h.sim.setCurrentPatch (SimRecord::make (SimRecord::Kind::patch, "Program two", 7)));
        ASSERT_EQ (h.sim.currentProgram(), 2);
        ASSERT_EQ (h.link.currentPatchNumber.load(), 0);
    }

    LinkHarness h;
};

class StatusResendRestOnProgramZero : public ::testing::Test, protected RestingLink
{
};
} // namespace

TEST (StatusResendRest, FiveResendsThatChangeNothingLeaveTheLinkIdleForTheUsersRequest)
{
    struct Case
    {
        const char* rate;
        int sendRateItem; // -1: as a new instance starts
    };
    const Case cases[] = { { "the default send rate", -1 }, { "the slowest send rate", 7 } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        RestingLink fixture;
        auto& h = fixture.h;
        if (c.sendRateItem >= 0)
        {
            h.processor->pluginSettings.setInt (SettingId::MIDIsendRate, c.sendRateItem);
            ASSERT_EQ (h.link.sendRate.load(), 3044u);
        }
        fixture.synthOnProgramTwo();
        h.connect();
        const auto polls = h.sim.receivedCommands().size();
        h.runFor (30000);
        EXPECT_GE (h.sim.receivedCommands().size(), polls + 25) << "the status polls stopped";
        EXPECT_EQ (fixture.editBufferSends(), 5u) << "resends of the edit buffer in 30 s of polls";
        EXPECT_EQ (h.sim.currentProgram(), 2);
        EXPECT_NE (h.sim.currentPatch(), h.editBuffer()) << "the synth came to play the edit buffer after all";

        // The link is idle: PRESET 2 goes out on the next pass, unrefused.
        EXPECT_EQ (h.link.refusalText (true), "");
        const auto programChanges = h.sim.receivedProgramChanges().size();
        ASSERT_TRUE (h.link.queueRequestWithByte (RequestKind::programChange, 2));
        h.pass();
        ASSERT_EQ (h.sim.receivedProgramChanges().size(), programChanges + 1) << "the program change did not go out at once";
        ASSERT_FALSE (h.sim.receivedCommands().empty());
        EXPECT_EQ (h.sim.receivedCommands().back().command, 20) << "the patch was not asked for at once";
        h.runFor (3000);
        EXPECT_EQ (h.editBuffer(), h.sim.currentPatch()) << "the synth's patch did not load";
        EXPECT_EQ (fixture.editBufferSends(), 5u) << "the edit buffer went again once it matched";
    }
}

TEST (StatusResendRest, AChangeOnEitherSideOrAPatchSentLetsTheCheckResendAgain)
{
    // A knob reaches both sides, and the synth stores it in the patch it plays; so does a patch
    // chosen there. The same preset chosen again sends the edit buffer itself and starts afresh.
    struct Case
    {
        const char* change;
        void (*make) (LinkHarness&);
        size_t sendsAfter; // the preset's own send included
    };
    const Case cases[] = {
        { "a knob moved on the Edit page", [] (LinkHarness& l)
          {
              const uint8_t record[4] = { 2, 1, 70, 9 };
              ASSERT_TRUE (l.link.queueParameterRecord (RequestKind::parameterRecord, record));
          }, 5 },
        { "the synth plays another patch", [] (LinkHarness& l)
          { ASSERT_TRUE (l.sim.setCurrentPatch (SimRecord::make (SimRecord::Kind::patch, "Other", 11))); }, 5 },
        { "the same preset chosen again", [] (LinkHarness& l)
          { ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::loadPreset, 0)); }, 6 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        RestingLink fixture;
        auto& l = fixture.h;
        fixture.synthOnProgramTwo();
        l.connect();
        l.runFor (15000);
        ASSERT_EQ (fixture.editBufferSends(), 5u);

        c.make (l);
        l.runFor (20000);
        EXPECT_EQ (fixture.editBufferSends(), 5 + c.sendsAfter) << "sends of the edit buffer after the change";
        EXPECT_EQ (l.sim.currentProgram(), 2);
        EXPECT_EQ (l.link.refusalText (true), "") << "the check did not come to rest again";
    }
}

TEST_F (StatusResendRestOnProgramZero, AKnobMoveTheSynthMissedIsMendedByTheNextPoll)
{
    // Link and synth on program 0, agreeing; a knob move never reaches the synth.
    h.connect();
    h.runFor (3000);
    ASSERT_EQ (h.sim.currentPatch(), h.editBuffer());
    const auto sends = editBufferSends();

    h.simAnswers = false;
    const uint8_t record[4] = { 2, 1, 70, 9 };
    ASSERT_TRUE (h.link.queueParameterRecord (RequestKind::parameterRecord, record));
    h.pass();
    h.simAnswers = true;
    ASSERT_NE (h.sim.currentPatch(), h.editBuffer()) << "the knob move reached the synth";

    h.runFor (5000);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer()) << "the resend did not mend the missed move";
    EXPECT_EQ (editBufferSends(), sends + 1);
}
