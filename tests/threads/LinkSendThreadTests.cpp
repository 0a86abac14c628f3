// Real threads on the link's lower layers (virtual ports, manual clock): races that only
// ThreadSanitizer or many repetitions can show.
#include "../LinkTestFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using LinkThreadsOnTestPorts = LinkTest;
} // namespace

TEST_F (LinkThreadsOnTestPorts, WritesFromTwoInputThreadsNeverInterleave)
{
    backend.addInput ("Kelvo-6 A");
    backend.addInput ("Kelvo-6 B");
    TestLink link (backend, clock);
    link.updateDeviceList (true);
    link.click (true, 0);
    link.click (true, 1);

    constexpr int perThread = 2000;
    auto feed = [this] (const char* name, uint8_t tag)
    {
        for (int i = 0; i < perThread; ++i)
        {
            const uint8_t sysex[] = { 0xF0, tag, (uint8_t) (i & 0x7F), (uint8_t) ((i >> 7) & 0x7F), tag, 0xF7 };
            backend.sendToInput (name, juce::MidiMessage (sysex, 6));
        }
    };

    std::vector<uint8_t> received;
    std::atomic<bool> done { false };
    std::thread reader ([&]
    {
        std::vector<uint8_t> chunk (16384);
        while (! done || link.midiFromSynthFifo.hasData())
        {
            const int n = link.midiFromSynthFifo.read (chunk.data(), 16384);
            received.insert (received.end(), chunk.begin(), chunk.begin() + n);
        }
    });
    std::thread a (feed, "Kelvo-6 A", (uint8_t) 0x0A);
    std::thread b (feed, "Kelvo-6 B", (uint8_t) 0x0B);
    a.join();
    b.join();
    done = true;
    reader.join();

    // Messages may be dropped while the FIFO is full, but each one that arrived is whole and
    // each thread's arrive in their order.
    ASSERT_EQ (received.size() % 6, 0u);
    int last[2] = { -1, -1 };
    for (size_t i = 0; i < received.size(); i += 6)
    {
        const auto* m = received.data() + i;
        ASSERT_EQ (m[0], 0xF0);
        ASSERT_EQ (m[5], 0xF7);
        ASSERT_TRUE (m[1] == 0x0A || m[1] == 0x0B);
        ASSERT_EQ (m[4], m[1]);
        const int n = m[2] | (m[3] << 7);
        auto& previous = last[m[1] - 0x0A];
        ASSERT_GT (n, previous);
        previous = n;
    }
    // One thread's messages alone never fill the FIFO, so each thread's first one arrives
    // however the threads are scheduled: without it the checks above would hold vacuously.
    EXPECT_GE (last[0], 0);
    EXPECT_GE (last[1], 0);
}

TEST_F (LinkThreadsOnTestPorts, AnImmediateSendFromAnotherInstanceNeverShortensAPacedWindow)
{
    // Instances in one process, no device open (a send still tests and moves the busy
    // window). Three keep sending notes at once; another sends one-packet transfers. While a
    // transfer's window covers the clock every other send is refused, so right after a
    // transfer the window must still end at its packet's due time: a note whose busy test
    // passed just before the transfer must not overwrite the window afterwards.
    TestLink paced (backend, clock);
    std::vector<std::unique_ptr<TestLink>> others;
    std::vector<std::thread> threads;
    std::atomic<bool> stop { false };
    std::atomic<int> running { 0 };

    for (int i = 0; i < 3; ++i)
    {
        others.push_back (std::make_unique<TestLink> (backend, clock));
        threads.emplace_back ([&, link = others.back().get()]
        {
            juce::MidiBuffer block;
            block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            link->sendMessageBlock (block, 2, "Note on");
            ++running;
            while (! stop.load())
                link->sendMessageBlock (block, 2, "Note on");
        });
    }
    while (running.load() < 3)
        std::this_thread::yield();

    const uint8_t packet[] = { 0xF0, 0x01, 0x02, 0xF7 };
    int transfers = 0, shortened = 0;
    for (int i = 0; i < 30000; ++i)
    {
        const uint32_t due = clock.nowMs() + 20;
        if (paced.sendSysExStream (packet, sizeof (packet), 0) == 0)
            continue; // refused: the other instance's note held the window at this instant
        ++transfers;
        if (MIDITransceiver::getBusyUntil() != due)
            ++shortened;
        clock.set (due + 1);
    }

    stop = true;
    for (auto& t : threads)
        t.join();
    EXPECT_GT (transfers, 0);
    EXPECT_EQ (shortened, 0);
}
