#include "PacedOutput.h"

#include <algorithm>
#include <chrono>

class PacedOutput::Sender final : public juce::Thread
{
public:
    explicit Sender (PacedOutput& o) : juce::Thread ("KelvoPacedOutput"), owner (o) {}
    void run() override { owner.runSender(); }

private:
    PacedOutput& owner;
};

PacedOutput::PacedOutput (std::unique_ptr<MidiOutputPort> p, Clock& c, bool useSendingThread)
    : port (std::move (p)), clock (c), useThread (useSendingThread)
{
}

PacedOutput::~PacedOutput()
{
    {
        const std::lock_guard<std::mutex> lock (queueLock);
        stopping = true;
    }
    queueChanged.notify_all();

    if (sender != nullptr)
        sender->stopThread (5000);
}

void PacedOutput::sendOnPort (const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock (portLock);
    port->sendNow (message);
}

void PacedOutput::sendNow (const juce::MidiMessage& message)
{
    sendOnPort (message);
}

void PacedOutput::schedule (juce::MidiMessage message, uint32_t dueMs, uint32_t dueMicros)
{
    {
        const std::lock_guard<std::mutex> lock (queueLock);

        // Transfers are handed over in time order, so this is an append; an earlier due time
        // goes after every packet not later than it.
        if (queue.empty() || ! isBeforePacket (dueMs, dueMicros, queue.back()))
            queue.push_back ({ dueMs, dueMicros, std::move (message) });
        else
        {
            auto pos = std::upper_bound (queue.begin(), queue.end(), dueMs,
                                         [dueMicros] (uint32_t t, const Packet& p) { return isBeforePacket (t, dueMicros, p); });
            queue.insert (pos, { dueMs, dueMicros, std::move (message) });
        }

        if (useThread && sender == nullptr && ! stopping)
        {
            sender = std::make_unique<Sender> (*this);
            sender->startThread (juce::Thread::Priority::highest);
        }
    }
    queueChanged.notify_one();
}

int PacedOutput::deliverDue (uint32_t now)
{
    int sent = 0;
    for (;;)
    {
        juce::MidiMessage message;
        {
            const std::lock_guard<std::mutex> lock (queueLock);
            if (stopping || queue.empty() || isBefore (now, queue.front().due))
                return sent;
            message = std::move (queue.front().message);
            queue.pop_front();
        }
        sendOnPort (message);
        ++sent;
    }
}

size_t PacedOutput::getNumQueued() const
{
    const std::lock_guard<std::mutex> lock (queueLock);
    return queue.size();
}

void PacedOutput::dropQueued()
{
    const std::lock_guard<std::mutex> lock (queueLock);
    queue.clear();
}

void PacedOutput::runSender()
{
    using namespace std::chrono;
    std::unique_lock<std::mutex> lock (queueLock);
    auto lastSend = steady_clock::time_point();

    // The millisecond counter ticks on the steady clock's whole milliseconds, so a due time
    // on the counter is a point on the steady clock: the start of the millisecond at which the
    // counter reaches it, plus the packet's microseconds.
    auto steadyDue = [this] (const Packet& p, steady_clock::time_point steadyNow) -> steady_clock::time_point
    {
        const int32_t ahead = (int32_t) (p.due - clock.nowMs());
        return floor<milliseconds> (steadyNow) + milliseconds (ahead) + microseconds (p.micros);
    };

    while (! stopping)
    {
        if (queue.empty())
        {
            queueChanged.wait (lock);
            continue;
        }

        // While packets follow each other closely the thread wakes at most every minWakeGap
        // and sends everything due by then: a wake-up costs more than sending.
        const auto steadyNow = steady_clock::now();
        const auto dueAt = steadyDue (queue.front(), steadyNow);
        if (steadyNow < dueAt || steadyNow < lastSend + minWakeGap)
        {
            queueChanged.wait_until (lock, std::max (dueAt, lastSend + minWakeGap));
            continue;
        }

        lastSend = steadyNow;
        while (! stopping && ! queue.empty() && ! (steadyNow < steadyDue (queue.front(), steadyNow)))
        {
            auto message = std::move (queue.front().message);
            queue.pop_front();
            lock.unlock();
            sendOnPort (message);
            lock.lock();
        }
    }
}
