// The Standalone's reset, or a host swapping one instance for another, as the links live it:
// the instance sending a bank at the slowest rate ends at some moment of the send, and a new
// instance with default settings and its editor open takes the synth over. The synth is left
// holding whatever part of the bank it got; the new instance's first status exchange and the
// user's first request go out at once, and the synth takes what the new instance sends.
#include "LinkHarness.h"

#include <gtest/gtest.h>

namespace
{
class InstanceReplaced : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.replyBytesPerSecond = 3125;
        h.connect();
    }

    // Real time as both live it: due packets go out, the synth's answers reach the open inputs,
    // and `link` (when given) runs its worker passes and timer ticks.
    void runFor (uint32_t ms, MIDIProcessor* sender, MIDIProcessor* link)
    {
        for (uint32_t t = 0; t < ms; t += 10)
        {
            for (auto* l : { sender, link })
                if (l != nullptr)
                    l->deliverDueOutputs();
            h.pass();
            if (link != nullptr)
            {
                link->servicePass();
                if (t % 40 == 0)
                    link->timerCallback();
            }
            h.clock.advance (10);
        }
    }

    size_t bankPacketsAtSynth() const
    {
        return h.sentSysExWithCommand (LibrarianTransfer::sendHeaderFor (LibrarianMode::patches, true, 0).command).size();
    }

    static std::vector<uint8_t> editBufferOf (KelvoEditPluginAudioProcessor& p)
    {
        std::vector<uint8_t> b (4096);
        p.pluginSettings.getEditBuffer (b.data());
        return b;
    }

    LinkHarness h;
};
} // namespace

TEST_F (InstanceReplaced, ANewInstanceTakesTheSynthOverWheneverTheSenderEnded)
{
    struct Case
    {
        const char* when;
        uint32_t sendingForMs;
    };
    const Case cases[] = {
        { "the sender ends before its first packet", 0 },
        { "the sender ends in its first 100 ms", 50 },
        { "the sender ends mid-way", 4000 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        // Program 0 plays a patch that a new instance's edit buffer does not hold: the new
        // instance's first status exchange sends the synth its own.
        h.sim.receive (std::vector<uint8_t> { 0xC0, 0 });
        const auto* other = FactoryBank::getPatch (0, 5);
        ASSERT_TRUE (h.sim.setCurrentPatch (std::vector<uint8_t> (other, other + 4096)));

        auto sender = h.anotherInstance();
        sender->pluginSettings.setInt (SettingId::MIDIsendRate, 7);
        const auto stream = LinkHarness::factoryBankStream (*sender->midiProcessor);
        const auto bankPacketsBefore = bankPacketsAtSynth();
        ASSERT_NE (sender->midiProcessor->sendSysExStream (stream.data(), stream.size(), 0), 0u);
        runFor (c.sendingForMs, sender->midiProcessor.get(), nullptr);
        if (c.sendingForMs == 0)
            ASSERT_EQ (bankPacketsAtSynth(), bankPacketsBefore) << "a packet went before its due time";
        else
            ASSERT_GT (bankPacketsAtSynth(), bankPacketsBefore);
        sender.reset();

        auto replacement = h.anotherInstance();
        auto& link = *replacement->midiProcessor;
        RecordingEditorView view;
        link.attachEditor (&view);
        link.setShownTab (0);
        const auto bankPackets = bankPacketsAtSynth();
        const auto transfers = h.sim.receivedTransfers().size();

        runFor (3000, nullptr, &link);
        EXPECT_EQ (bankPacketsAtSynth(), bankPackets) << "the ended instance's bank went on";
        ASSERT_GT (h.sim.receivedTransfers().size(), transfers) << "the new instance sent the synth nothing";
        EXPECT_TRUE (h.sim.receivedTransfers().back().stored) << "the synth did not take the new instance's edit buffer";
        EXPECT_EQ (h.sim.currentPatch(), editBufferOf (*replacement));
        EXPECT_EQ (link.refusalText (true), "");

        // PRESET 2: the program change and the patch request go out on the next pass.
        const auto programChanges = h.sim.receivedProgramChanges().size();
        ASSERT_TRUE (link.queueRequestWithByte (RequestKind::programChange, 1));
        link.servicePass();
        ASSERT_EQ (h.sim.receivedProgramChanges().size(), programChanges + 1) << "the program change did not go out at once";
        ASSERT_FALSE (h.sim.receivedCommands().empty());
        EXPECT_EQ (h.sim.receivedCommands().back().command, 20) << "the patch was not asked for at once";
        runFor (3000, nullptr, &link);
        EXPECT_EQ (h.sim.currentProgram(), 1);
        EXPECT_EQ (editBufferOf (*replacement), h.sim.currentPatch()) << "the answer did not load";

        link.detachEditor();
    }
}
