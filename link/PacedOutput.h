#pragma once

#include "Clock.h"
#include "MidiPortBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

// One open synthesizer output and its queue of paced packets.
//
// Packets are queued with due times on the wrapping millisecond counter and kept in time
// order; a later packet with the same due time goes after the earlier ones. Nothing is ever
// dropped for being late: a bulk upload that falls behind still arrives whole, in order.
//
// With a sending thread (real use) the queue is emptied by one thread per output, started by
// the first queued packet, which sleeps until the next due time. Without one (tests on a
// manual clock) nothing leaves the queue until deliverDue is called.
class PacedOutput
{
public:
    PacedOutput (std::unique_ptr<MidiOutputPort> port, Clock& clock, bool useSendingThread);

    // Stops the sending thread (after the message being sent, if any) and drops the queue.
    ~PacedOutput();

    // Sends at once on the calling thread; never waits for the queue.
    void sendNow (const juce::MidiMessage& message);

    // Queues a message to go out when the clock reaches dueMs, and wakes the sending thread.
    // dueMicros (0..999) places it within that millisecond: the sending thread waits for it,
    // while deliverDue, on a millisecond clock, takes the whole millisecond as due.
    void schedule (juce::MidiMessage message, uint32_t dueMs, uint32_t dueMicros = 0);

    // Sends, in order, every queued message whose due time is not after now; returns how many.
    int deliverDue (uint32_t now);

    size_t getNumQueued() const;

    // Drops every packet not sent yet.
    void dropQueued();
    bool usesSendingThread() const noexcept { return useThread; }

private:
    struct Packet
    {
        uint32_t due;
        uint32_t micros;
        juce::MidiMessage message;
    };

    static bool isBeforePacket (uint32_t due, uint32_t micros, const Packet& p) noexcept
    {
        return isBefore (due, p.due) || (due == p.due && micros < p.micros);
    }

    class Sender;
    void runSender();
    void sendOnPort (const juce::MidiMessage& message);

    std::unique_ptr<MidiOutputPort> port;
    Clock& clock;
    const bool useThread;

    // Guards the port: immediate sends and the sending thread never interleave their bytes.
    std::mutex portLock;

    mutable std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Packet> queue;
    bool stopping = false;

    std::unique_ptr<Sender> sender;

    // While packets follow each other closely the thread wakes at most this often and sends
    // everything due by then: a packet is at most this late.
    static constexpr std::chrono::microseconds minWakeGap { 200 };

    JUCE_DECLARE_NON_COPYABLE (PacedOutput)
};
