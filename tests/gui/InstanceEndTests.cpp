// Several instances of the plug-in in one process talk to one synthesizer: while one sends a
// bank the others wait, and an instance that ends (a reset, the host removing the plug-in)
// takes its transfer with it.
#include "EditorTestSupport.h"
#include "MainComponent.h"
#include "PanelControl.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class InstanceEnd : public EditorTest
{
protected:
    void SetUp() override
    {
        page = open().getEditPage();
        ASSERT_NE (page, nullptr);
        h.replyBytesPerSecond = 3125;
        h.connect();
        h.runFor (3000);
    }

    // The Edit page's PRESET button for program `program` (PRESET 1..5 are controls 34..38).
    juce::Button& presetButton (int program) { return page->getControl (34 + program).getSelectButton(); }

    static void dispatch() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // Real time for every instance: each live one's packets go out when due, and this page's
    // link runs its passes and ticks.
    void runFor (uint32_t ms, KelvoEditPluginAudioProcessor* other = nullptr)
    {
        for (uint32_t t = 0; t < ms; t += 10)
        {
            if (other != nullptr)
                other->midiProcessor->deliverDueOutputs();
            h.pass();
            if (t % 40 == 0)
                h.tick();
            h.clock.advance (10);
        }
    }

    size_t bankPacketsAtSynth() const
    {
        return h.sentSysExWithCommand (LibrarianTransfer::sendHeaderFor (LibrarianMode::patches, true, 0).command).size();
    }

    LinkHarness& h = harness;
    MainComponent* page = nullptr;
};
} // namespace

// One instance sends factory bank 0 at the slowest rate; some time in, something happens to
// the instances; then PRESET 2 on this instance's Edit page. With the sender gone, the program
// change and the patch request go out at once and the answer loads, whenever it went: before
// its first packet, in its first 100 ms, mid-way or with its last packet still queued. While
// another instance's transfer still goes out, the page says why it cannot ask, and nothing is
// sent over it.
TEST_F (InstanceEnd, ARemovedSendersTransferEndsWithItAndALiveOneStillHoldsTheSynth)
{
    // The bank takes this long to go out at the slowest rate (its last packet's due time).
    constexpr uint32_t bankMs = 88300;
    struct Case
    {
        const char* what;
        bool senderRemoved;
        bool idleRemoved;
        uint32_t sendingForMs; // how long the bank has been going out when it happens
    };
    const Case cases[] = {
        { "the sending instance goes on", false, false, 4000 },
        { "an idle instance is removed while another sends", false, true, 4000 },
        { "the sending instance is removed before its first packet", true, false, 0 },
        { "the sending instance is removed in its first 100 ms", true, false, 50 },
        { "the sending instance is removed mid-way", true, false, 4000 },
        { "the sending instance is removed with its last packet queued", true, false, bankMs - 300 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto sender = h.anotherInstance(), idle = h.anotherInstance();
        auto& sending = *sender->midiProcessor;
        sender->pluginSettings.setInt (SettingId::MIDIsendRate, 7);
        ASSERT_EQ (sending.sendRate.load(), 3044u);
        ASSERT_TRUE (sending.outputOpened.load());

        const auto stream = LinkHarness::factoryBankStream (sending);
        ASSERT_NE (sending.sendSysExStream (stream.data(), stream.size(), 0), 0u);
        const auto bankPacketsBefore = bankPacketsAtSynth();
        runFor (c.sendingForMs, sender.get());
        ASSERT_TRUE (sending.isSendingTransfer());
        ASSERT_GT (sending.getNumQueuedOutputPackets(), 0u);
        if (c.sendingForMs == 0)
            ASSERT_EQ (bankPacketsAtSynth(), bankPacketsBefore) << "a packet went before its due time";
        else
            ASSERT_GT (bankPacketsAtSynth(), bankPacketsBefore);

        if (c.senderRemoved)
            sender.reset();
        if (c.idleRemoved)
            idle.reset();

        const auto bankPackets = bankPacketsAtSynth();
        const auto programChanges = h.sim.receivedProgramChanges().size();
        const int program = h.sim.currentProgram();
        // PRESET 2, or PRESET 3 once an earlier case has left the synth on program 2.
        const int chosen = program == 1 ? 2 : 1;
        ASSERT_NE (h.editBuffer(), h.sim.presetRam (chosen));
        alerts->shown.clear();

        presetButton (chosen).triggerClick();
        dispatch();
        h.pass();

        if (c.senderRemoved)
        {
            EXPECT_TRUE (alerts->shown.empty()) << alerts->shown.front().second;
            ASSERT_EQ (h.sim.receivedProgramChanges().size(), programChanges + 1) << "the program change did not go out at once";
            EXPECT_EQ (h.sim.receivedProgramChanges().back(), chosen);
            ASSERT_FALSE (h.sim.receivedCommands().empty());
            EXPECT_EQ (h.sim.receivedCommands().back().command, 20) << "the patch was not asked for at once";

            runFor (4000);
            EXPECT_EQ (h.sim.currentProgram(), chosen);
            EXPECT_EQ (h.editBuffer(), h.sim.currentPatch()) << "the answer did not load";
            EXPECT_EQ (bankPacketsAtSynth(), bankPackets) << "the removed instance's bank went on";
            EXPECT_TRUE (presetButton (chosen).getToggleState());
        }
        else
        {
            ASSERT_EQ (alerts->shown.size(), 1u) << "the refusal was not said";
            EXPECT_EQ (alerts->shown[0].first, "Sorry");
            EXPECT_EQ (alerts->shown[0].second, "Still sending data to the synthesizer");
            EXPECT_FALSE (h.link.isRequestPending());
            EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges);
            EXPECT_EQ (h.sim.currentProgram(), program);
            EXPECT_FALSE (presetButton (chosen).getToggleState());

            // Asked past the page, the link refuses it as before.
            ASSERT_TRUE (h.link.queueRequestWithByte (RequestKind::programChange, (uint8_t) chosen));
            h.pass();
            EXPECT_EQ (h.sim.receivedProgramChanges().size(), programChanges);
            EXPECT_EQ (h.link.getStatusText (1), "Already busy sending!");
        }

        // The next case starts with the synthesizer free, whenever the bank would have ended.
        sender.reset();
        idle.reset();
        if (isBefore (h.clock.nowMs(), MIDITransceiver::getBusyUntil()))
            h.clock.set (MIDITransceiver::getBusyUntil());
        runFor (2000);
    }
}
