/*
 * Connects the simulated synthesizer to a VirtualMidiBackend. Each message the plug-in sends to
 * the named output reaches the sim under simLock, and the sim's replies are appended to a queue
 * guarded by pendingLock, together with the rate, plug state and stop flag. Outside manual mode, a
 * thread takes messages from that queue and sends them to the input, spaced by their size over
 * bytesPerSecond. In manual mode only deliverPending empties the queue.
 */
#include "SimMidiPorts.h"
#include "SysExProtocol.h"

#include <chrono>

SimMidiPorts::SimMidiPorts (VirtualMidiBackend& b, const KelvoSim::ManufacturerId& id)
    : SimMidiPorts (b, id, Options())
{
}

SimMidiPorts::SimMidiPorts (VirtualMidiBackend& b, const KelvoSim::ManufacturerId& id, Options o)
    : backend (b), options (std::move (o)), sim (id), bytesPerSecond (juce::jmax (1u, options.bytesPerSecond))
{
    // The sink captures this; the destructor removes it only after the reply thread is joined and
    // the ports are unplugged.
    backend.setOutputSink (options.portName, [this] (const juce::MidiMessage& m) { receiveFromPlugin (m); });
    // Ports exist and pluggedIn is true before the reply thread starts, so replies to the first
    // messages are not dropped.
    plugIn();

    if (! options.manual)
        replyThread = std::thread ([this] { runReplies(); });
}

SimMidiPorts::~SimMidiPorts()
{
    {
        const std::lock_guard<std::mutex> l (pendingLock);
        // The flag is set under the same lock the thread holds while it checks it, so the notify
        // cannot slip in between the thread's check and its wait.
        stopping = true;
    }
    pendingChanged.notify_all();
    if (replyThread.joinable())
        replyThread.join();

    // Until the sink is removed the sim may still receive messages, but queueReplies drops its
    // replies because pluggedIn is already false.
    unplug();
    backend.setOutputSink (options.portName, nullptr);
}

void SimMidiPorts::unplug()
{
    {
        const std::lock_guard<std::mutex> l (pendingLock);
        pluggedIn = false;
        // Queued replies are discarded, as bytes on a pulled cable are.
        pending.clear();
        pendingBytes = 0;
    }
    backend.removeInput (options.portName);
    backend.removeOutput (options.portName);
}

void SimMidiPorts::plugIn()
{
    backend.addInput (options.portName);
    backend.addOutput (options.portName);
    const std::lock_guard<std::mutex> l (pendingLock);
    // The flag is set only after both ports exist.
    pluggedIn = true;
}

bool SimMidiPorts::isPluggedIn() const
{
    const std::lock_guard<std::mutex> l (pendingLock);
    return pluggedIn;
}

void SimMidiPorts::setBytesPerSecond (uint32_t rate)
{
    {
        const std::lock_guard<std::mutex> l (pendingLock);
        // The floor of 1 keeps the division in runReplies from dividing by zero. A wait already
        // timed to freeAt keeps its old value; the new rate applies from the next message sent.
        bytesPerSecond = juce::jmax (1u, rate);
    }
    pendingChanged.notify_all();
}

void SimMidiPorts::receiveFromPlugin (const juce::MidiMessage& message)
{
    std::vector<KelvoSim::Bytes> replies;
    {
        const std::lock_guard<std::mutex> l (simLock);
        // Only the sim call runs under simLock, and queueReplies takes pendingLock after it is
        // released, so the two locks are never held together.
        replies = sim.receive (message.getRawData(), (size_t) message.getRawDataSize());
    }
    queueReplies (std::move (replies));
}

void SimMidiPorts::turnKnob (uint8_t object, uint8_t parameter, int value14)
{
    std::vector<KelvoSim::Bytes> messages;
    {
        const std::lock_guard<std::mutex> l (simLock);
        messages = sim.turnKnob (object, parameter, value14);
    }
    queueReplies (std::move (messages));
}

void SimMidiPorts::queueReplies (std::vector<KelvoSim::Bytes>&& replies)
{
    if (replies.empty())
        return;
    {
        const std::lock_guard<std::mutex> l (pendingLock);
        if (! pluggedIn)
            return;
        for (auto& r : replies)
        {
            pendingBytes += r.size();
            pending.push_back (std::move (r));
        }
    }
    pendingChanged.notify_all();
}

size_t SimMidiPorts::deliverPending (size_t maxBytes)
{
    size_t delivered = 0;
    for (;;)
    {
        KelvoSim::Bytes message;
        {
            const std::lock_guard<std::mutex> l (pendingLock);
            // Stops at the first message that does not fit, keeping order. For example, with
            // maxBytes 100 and queued messages of 60 and 50 bytes, it hands over 60 and returns
            // 60. The subtraction cannot wrap, because delivered only grows by sizes that fitted.
            if (pending.empty() || pending.front().size() > maxBytes - delivered)
                return delivered;
            message = std::move (pending.front());
            pending.pop_front();
            pendingBytes -= message.size();
        }
        // Sent outside the lock, so queueing and the getters do not wait on the backend.
        backend.sendToInput (options.portName, juce::MidiMessage (message.data(), (int) message.size()));
        delivered += message.size();
    }
}

size_t SimMidiPorts::getPendingBytes() const
{
    const std::lock_guard<std::mutex> l (pendingLock);
    return pendingBytes;
}

size_t SimMidiPorts::getPendingMessages() const
{
    const std::lock_guard<std::mutex> l (pendingLock);
    return pending.size();
}

void SimMidiPorts::runReplies()
{
    using clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock (pendingLock);

    // The cable is free again at this time; an idle cable is free at once.
    auto freeAt = clock::now();

    while (! stopping)
    {
        if (pending.empty())
        {
            pendingChanged.wait (lock);
            continue;
        }

        const auto now = clock::now();
        // A free time in the past means the cable was idle, so it restarts from now rather than
        // letting idle time pay for a burst.
        if (freeAt < now)
            freeAt = now;
        else if (freeAt > now)
        {
            pendingChanged.wait_until (lock, freeAt);
            continue;
        }

        auto message = std::move (pending.front());
        pending.pop_front();
        pendingBytes -= message.size();
        // Each message occupies the cable for size / rate. For example, 100 bytes at 3125 bytes
        // per second takes 32000 microseconds.
        freeAt += std::chrono::microseconds ((int64_t) message.size() * 1000000 / bytesPerSecond);

        // The lock is released while sending, so replies can be queued meanwhile.
        lock.unlock();
        backend.sendToInput (options.portName, juce::MidiMessage (message.data(), (int) message.size()));
        lock.lock();
    }
}

//==============================================================================
namespace
{
class SimulatorBackend final : public MidiPortBackend
{
public:
    SimulatorBackend() : sim (ports, sysExManufacturerId) {}

    juce::StringArray getInputNames() override { return ports.getInputNames(); }
    juce::StringArray getOutputNames() override { return ports.getOutputNames(); }
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override
    {
        return ports.openInput (index, callback);
    }
    std::unique_ptr<MidiOutputPort> openOutput (int index) override { return ports.openOutput (index); }

private:
    // Declared before sim, so the ports exist when sim registers on them and outlive it.
    VirtualMidiBackend ports;
    SimMidiPorts sim;
};
} // namespace

std::unique_ptr<MidiPortBackend> makeSimulatorBackend()
{
    return std::make_unique<SimulatorBackend>();
}
