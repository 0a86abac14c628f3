/*
 * Tests the link against a simulated synthesizer on the same MIDI backend. In the fixture the
 * simulator runs in manual mode, so its replies stay pending until a test calls deliverPending.
 * drainSysEx then reads the link's input FIFO and cuts it into whole SysEx messages. Requests go
 * out through sendCommand or the link's paced outputs, and a test reads what the simulator
 * received inside withSim. The last test instead lets the simulator pace its replies on its own
 * thread and only waits for them.
 */
#include "LinkTestFixture.h"
#include "SimMidiPorts.h"
#include "SysExProtocol.h"

#include <random>
#include <thread>

namespace
{
using Bytes = std::vector<uint8_t>;

// Built from the protocol's own manufacturer bytes, so the simulator takes the link's messages as
// addressed to it.
const KelvoSim::ManufacturerId linkId { sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2] };

// The link against the simulated synthesizer, every step driven by the test.
class SimPortsTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        SimMidiPorts::Options o;
        o.manual = true;
        // Manual mode: nothing reaches the link until the test delivers it, so the test alone
        // decides when bytes arrive and how many.
        sim = std::make_unique<SimMidiPorts> (backend, linkId, o);
        link = std::make_unique<TestLink> (backend, clock);
        link->setDeviceSettings (true, true);
        // With both device settings on, autoConnect opens the simulator's input and output, as the
        // first test checks.
        link->autoConnect();
    }

    // Splits what the input FIFO holds into SysEx messages.
    std::vector<Bytes> drainSysEx()
    {
        Bytes raw (16384);
        // The buffer shrinks to the count the FIFO actually gave, at most 16384 bytes.
        raw.resize ((size_t) link->midiFromSynthFifo.read (raw.data(), 16384));
        std::vector<Bytes> messages;
        size_t start = 0;
        // Each F7 closes a message; bytes after the last F7 would be a partial message, which the
        // check below rejects.
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == 0xF7)
            {
                messages.emplace_back (raw.begin() + (long) start, raw.begin() + (long) i + 1);
                start = i + 1;
            }
        EXPECT_EQ (start, raw.size()) << "only whole messages";
        return messages;
    }

    std::unique_ptr<SimMidiPorts> sim;
    std::unique_ptr<TestLink> link;
};

TEST_F (SimPortsTest, TheSimulatorIsFoundAndAnswersARequest)
{
    ASSERT_TRUE (link->isOpen (true, 0));
    ASSERT_TRUE (link->isOpen (false, 0));
    EXPECT_EQ (link->listedNames (false), juce::StringArray ("Kelvo-6 MIDI 1"));

    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));
    // The patch answer is 65 packets: 4096 patch bytes and a 4-byte checksum in 64-byte pieces
    // make 64 full pieces and one of four bytes.
    EXPECT_EQ (sim->getPendingMessages(), 65u);
    EXPECT_FALSE (link->midiFromSynthFifo.hasData()) << "nothing arrives before the test delivers it";

    sim->deliverPending();
    const auto packets = drainSysEx();
    ASSERT_EQ (packets.size(), 65u);
    // Byte 7 of a packet is its command (50 for a patch transfer) and byte 8 its letter; the
    // answer ends with an 'I' packet.
    EXPECT_EQ (packets.front()[7], 50);
    EXPECT_EQ (packets.back()[8], 'I');
    EXPECT_EQ (sim->withSim ([] (KelvoSim& s) { return s.receivedCommands().size(); }), 1u);
}

TEST_F (SimPortsTest, APacedPatchReachesTheSimulatorWhole)
{
    Bytes patch (4096);
    std::mt19937 rng (5);
    for (auto& b : patch)
        b = (uint8_t) rng();
    patch[0] = 'k', patch[1] = 'p', patch[2] = 'a', patch[3] = '5';

    link->sendPatchToCurrent (2, patch.data());
    clock.advance (1000);
    // Once the clock has moved on a second, all 65 paced packets are due and go out in this one
    // call.
    EXPECT_EQ (link->deliverDueOutputs(), 65);

    sim->withSim ([&] (KelvoSim& s)
    {
        ASSERT_EQ (s.receivedTransfers().size(), 1u);
        const auto& t = s.receivedTransfers().front();
        EXPECT_EQ (t.command, 50);
        EXPECT_EQ (t.x1, 126);
        EXPECT_EQ (t.x2, 2);
        EXPECT_TRUE (t.crcOk);
        EXPECT_TRUE (t.lengthOk);
    });
}

TEST_F (SimPortsTest, ALongReplyGoesThroughTheInputFifoInSteps)
{
    EXPECT_FALSE (link->sendCommand ("bulk FLASH data cmd", 12, 0));
    const auto total = sim->getPendingBytes();
    // Packing adds headers, MSB bytes and the checksum, so the packed reply is longer than the
    // image itself.
    EXPECT_GT (total, (size_t) bulkImageSize);

    size_t received = 0, steps = 0;
    while (sim->getPendingMessages() > 0)
    {
        // Each round delivers only what the FIFO has room for now, so the bulk reply takes many
        // rounds; a round that delivers nothing fails here rather than looping for ever.
        ASSERT_GT (sim->deliverPending ((size_t) link->midiFromSynthFifo.getFreeSpace()), 0u);
        for (const auto& packet : drainSysEx())
        {
            ASSERT_EQ (packet[0], 0xF0);
            ASSERT_EQ (packet[7], 12);
            received += packet.size();
        }
        ++steps;
    }
    EXPECT_EQ (received, total);
    EXPECT_GT (steps, 200u);
}

// As a synth does, the simulator goes on sending an answer while the plug-in's input is closed:
// what goes out meanwhile is lost, and the rest arrives once the input is open again.
TEST_F (SimPortsTest, AnAnswerGoesOnWhileTheInputIsClosed)
{
    EXPECT_FALSE (link->sendCommand ("get patch cmd", 20, 0));
    ASSERT_EQ (sim->getPendingMessages(), 65u);
    constexpr size_t packetBytes = 87; // a full piece with its 12-byte header and F7

    // The budget is counted in bytes: the 87-byte G packet and nine 84-byte H packets make 843,
    // and an eleventh packet would reach 927, more than 870. So exactly 10 arrive.
    sim->deliverPending (10 * packetBytes);
    EXPECT_EQ (drainSysEx().size(), 10u);
    link->closeDevice (true, 0);
    sim->deliverPending (20 * packetBytes);
    // With the input closed, 20 H packets (1680 of the 1740 bytes) leave the simulator and are
    // lost; 65 - 10 - 20 leaves 35.
    EXPECT_EQ (sim->getPendingMessages(), 35u);
    EXPECT_FALSE (link->midiFromSynthFifo.hasData());

    link->openDevice (true, 0);
    sim->deliverPending();
    const auto rest = drainSysEx();
    ASSERT_EQ (rest.size(), 35u);
    // The link resumes mid-answer, so the first packet it sees is a middle 'H', not the answer's
    // 'G'.
    EXPECT_EQ (rest.front()[8], 'H');
    EXPECT_EQ (rest.back()[8], 'I');
}

TEST_F (SimPortsTest, UnpluggingTheSimulatorClosesItsDevices)
{
    link->sendCommand ("Info request", 14, 0);
    sim->unplug();
    // Unplugging drops the replies still pending for the Info request.
    EXPECT_EQ (sim->getPendingMessages(), 0u) << "unanswered replies are lost with the cable";

    link->autoConnect();
    EXPECT_EQ (link->getNumOutputs(), 0);
    // The second autoConnect finds no output and reports that it is closing the device.
    EXPECT_EQ (link->getStatusText (1), "Closing device.");
    EXPECT_FALSE (link->outputOpened);

    // Plugged in again, it is not connected by itself: auto-connect acted once already.
    sim->plugIn();
    link->autoConnect();
    EXPECT_EQ (link->getNumOutputs(), 1);
    // The port is listed again but stays closed until something opens it.
    EXPECT_FALSE (link->isOpen (false, 0));
}

// Paced replies on their own thread, at a rate fast enough for a test.
TEST (SimPortsThread, RepliesArriveByThemselves)
{
    // A static call resets the transceiver's busy window, because this test builds its own backend
    // and link instead of using the fixture.
    MIDITransceiver::resetBusyWindow();
    VirtualMidiBackend backend;
    SimMidiPorts::Options o;
    // At a million bytes a second, the paced reply ends well within the wait below.
    o.bytesPerSecond = 1000000;
    SimMidiPorts sim (backend, linkId, o);
    ManualClock clock;
    TestLink link (backend, clock);
    link.setDeviceSettings (true, true);
    link.autoConnect();

    link.sendCommand ("Info request", 14, 0);
    // Polls at most 500 times with 10 ms sleeps, about five seconds, and stops as soon as nothing
    // is pending.
    for (int i = 0; i < 500 && sim.getPendingMessages() > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_EQ (sim.getPendingMessages(), 0u);
    // The reply arrived with no deliverPending call from the test.
    EXPECT_GT (link.midiFromSynthFifo.getNumReady(), 256);
}
} // namespace
