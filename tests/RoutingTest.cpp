/*
 * Sends single messages through MIDITransceiver's routeIncomingMessage, using a subclass with no
 * ports, no editor and a manual clock. Each test checks what a message source leads to: NRPN
 * records applied to the patch, status texts per line, activity counters, and SysEx packets
 * gathered into a completed transfer. The subclass copies each applied record and drains
 * synthParameterFifo, so a test can compare both lists.
 */
#include "MIDITransceiver.h"
#include "ReplyPackets.h"

#include <gtest/gtest.h>

using namespace ReplyPackets;

namespace
{
// Lists no devices and opens none, so the link never touches real MIDI.
struct NoPorts final : MidiPortBackend
{
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
};

// The receiving half alone: records what the router applies to the edit buffer.
class RoutingLink final : public MIDITransceiver
{
public:
    RoutingLink() : MIDITransceiver (LinkOptions { &ports, &clock, false }) {}

    LinkEditorView* getEditor() override { return nullptr; }
    KelvoPluginParameter* findHostParameter (int, int) override { return nullptr; }
    // Keeps a copy of the first four bytes of each applied record, in call order.
    void applyParameterToPatch (const uint8_t* record) override { applied.emplace_back (record, record + 4); }
    void run() override {}

    void route (const Bytes& bytes, MessageSource source)
    {
        routeIncomingMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()), source);
    }

    std::vector<Bytes> synthRecords()
    {
        std::vector<Bytes> out;
        uint8_t r[4];
        // Reads four bytes at a time until fewer come back, which empties the FIFO.
        while (synthParameterFifo.read (r, 4) == 4)
            out.emplace_back (r, r + 4);
        return out;
    }

    // static inline, so every RoutingLink shares them, including the second link in
    // TwoLinksKeepTheirReceiversApart.
    static inline NoPorts ports;
    static inline ManualClock clock { 1000 };
    std::vector<Bytes> applied;
};

struct RoutingTest : ::testing::Test
{
    RoutingLink link;
};
} // namespace

TEST_F (RoutingTest, SynthNrpnCompletesOneRecordAtCc38AndALoneCc38Repeats)
{
    link.route ({ 0xB0, 38, 3 }, MessageSource::synth); // before anything: ignored
    EXPECT_TRUE (link.applied.empty());
    EXPECT_EQ (link.midiInActivity.load(), 1);
    EXPECT_EQ (link.getStatusText (0), "Data Entry (fine) 3");

    // CC 99 = 2, CC 98 = 1, CC 6 = 95 and CC 38 = 127 complete {2,1,95,127}. The lone CC 38 = 1
    // that follows reuses the stored values and gives {2,1,95,1}.
    for (const Bytes& m : { Bytes { 0xB0, 99, 2 }, Bytes { 0xB0, 98, 1 }, Bytes { 0xB0, 6, 95 }, Bytes { 0xB0, 38, 127 }, Bytes { 0xB0, 38, 1 } })
        link.route (m, MessageSource::synth);

    const std::vector<Bytes> expected { { 2, 1, 95, 127 }, { 2, 1, 95, 1 } };
    EXPECT_EQ (link.applied, expected);
    EXPECT_EQ (link.synthRecords(), expected);
}

TEST_F (RoutingTest, HostNrpnIsAppliedButNotFedBackToTheHostParameters)
{
    for (const Bytes& m : { Bytes { 0xB0, 99, 5 }, Bytes { 0xB0, 98, 12 }, Bytes { 0xB0, 6, 64 }, Bytes { 0xB0, 38, 0 } })
        link.route (m, MessageSource::daw);
    EXPECT_EQ (link.applied, std::vector<Bytes> { Bytes ({ 5, 12, 64, 0 }) });
    EXPECT_TRUE (link.synthRecords().empty());
    EXPECT_EQ (link.getStatusText (2), "Data Entry (fine) 0");

    // The host's and the synthesizer's assemblies are apart: a synth CC 38 completes nothing.
    link.route ({ 0xB0, 38, 9 }, MessageSource::synth);
    // The synth side has no stored 99, 98 or 6, so this CC 38 completes nothing.
    EXPECT_EQ (link.applied.size(), 1u);
}

TEST_F (RoutingTest, TextsAndFlagsBySourceAndClass)
{
    struct Case { Bytes message; MessageSource source; int line; const char* text; };
    const Case cases[] = {
        { { 0x90, 60, 100 }, MessageSource::synth, 0, "Note on: C1 vel = 100" },
        { { 0x90, 60, 0 }, MessageSource::daw, 2, "Note off: C1 vel = 0" },
        { { 0xE0, 1, 64 }, MessageSource::daw, 2, "Pitch Wheel 1 64" },
        { { 0xA0, 60, 9 }, MessageSource::synth, 0, "Aftertouch 60 9" },
        { { 0xC0, 5 }, MessageSource::daw, 2, "data received" },
        { { 0xC0, 5 }, MessageSource::synth, 0, "data received" },
        { { 0xB0, 7, 100 }, MessageSource::daw, 2, "Volume (coarse) 100" },
    };
    for (const auto& c : cases)
    {
        link.setStatusText ("-", c.line);
        link.route (c.message, c.source);
        EXPECT_EQ (link.getStatusText (c.line), juce::String (c.text));
    }

    // A controller other than the NRPN ones from the synthesizer is ignored completely.
    link.setStatusText ("-", 0);
    // Cleared so the check can tell that the ignored controller added no activity.
    link.midiInActivity = 0;
    link.route ({ 0xB0, 7, 100 }, MessageSource::synth);
    EXPECT_EQ (link.getStatusText (0), "-");
    EXPECT_EQ (link.midiInActivity.load(), 0);
}

TEST_F (RoutingTest, SynthSysExReachesTheReceiverAndCompletes)
{
    // 16 bytes plus the 4-byte checksum fit in one piece, so ps holds a single 'I' packet. The
    // completed transfer therefore equals ps[0].
    const auto ps = packets (62, withChecksum (pattern (16, 9)));
    // Cleared first so the flag seen afterwards is set by this transfer.
    link.replyComplete = false;
    for (auto& p : ps)
        link.route (p, MessageSource::synth);
    EXPECT_EQ (link.sysExInActivity.load(), 1);
    EXPECT_TRUE (link.replyComplete.load());
    EXPECT_EQ (link.replyCommand, 62);
    EXPECT_EQ (link.getCompletedTransfer(), ps[0]);
    EXPECT_EQ (link.getStatusText (0), "Received SysEx... 0 bytes");

    // A foreign header aborts with its text; the Edit page's SysEx goes nowhere.
    link.route (packets (62, withChecksum (pattern (16, 9)), { 1, 2, 3 })[0], MessageSource::synth);
    EXPECT_EQ (link.getStatusText (0), "aborted - SysEx not received correctly");
    // Edit page SysEx does not feed the receiver, so its fill size stays 0.
    link.route (ps[0], MessageSource::editPage);
    EXPECT_EQ (link.getReceiver().getFillSize(), 0u);
}

TEST_F (RoutingTest, TwoLinksKeepTheirReceiversApart)
{
    RoutingLink other;
    // 204 bytes make four packets of 64, 64, 64 and 12 bytes: G, H, H, I.
    const auto ps = packets (50, withChecksum (pattern (200, 1)));
    link.route (ps[0], MessageSource::synth);
    other.route (ps[1], MessageSource::synth);
    other.route (ps[3], MessageSource::synth);
    link.route (ps[1], MessageSource::synth);
    link.route (ps[2], MessageSource::synth);
    // Reset before the last packet, so completion must come from ps[3] and not from other's
    // packets.
    link.replyComplete = false;
    link.route (ps[3], MessageSource::synth);

    Bytes all;
    for (auto& p : ps)
        all.insert (all.end(), p.begin(), p.end());
    EXPECT_TRUE (link.replyComplete.load());
    // Only this link's four packets, joined in order, make up its transfer.
    EXPECT_EQ (link.getCompletedTransfer(), all);
}
