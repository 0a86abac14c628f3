/*
 * Simulates MIDI devices inside the process: the backend keeps ordered lists of shared device
 * records under one mutex, and every port opened on a device holds a shared_ptr to it. Unplugging
 * only clears the device's present flag and drops it from the list, so its open ports go dead
 * instead of dangling. Input messages go from sendToInput to each started port's callback under
 * the device's portsLock, the same lock that start, stop and port destruction take. Output
 * messages go through an OutputChannel looked up by name, which is never discarded, so a sink or
 * recording outlives unplugging and replugging. The backend's lock is released before sendToInput,
 * setOutputSink and takeSentMessages take a device or channel lock.
 */
#include "VirtualMidiBackend.h"

#include <algorithm>
#include <atomic>

// Shared by the backend's list and every port opened on it, so it outlives its removal from the
// list.
struct VirtualMidiBackend::InputDevice
{
    explicit InputDevice (const juce::String& n) : name (n) {}

    // Lives inside its VirtualInputPort, which registers it here by address; started is read and
    // written only under portsLock.
    struct Port
    {
        juce::MidiInputCallback* callback;
        bool started;
    };

    const juce::String name;
    // Written under the backend's lock and read under portsLock, so it must be atomic.
    std::atomic<bool> present { true };
    // Also guards ports and every registered Port's started flag.
    std::mutex portsLock; // held while a message is handed to the callbacks
    std::vector<Port*> ports;
};

// One per name, created by channelFor and kept for the backend's lifetime; lock guards both sink
// and recorded.
struct VirtualMidiBackend::OutputChannel
{
    explicit OutputChannel (const juce::String& n) : name (n) {}

    const juce::String name;
    std::mutex lock;
    // Held by shared_ptr so sendNow can keep its own copy and call it after releasing the lock,
    // even while setOutputSink installs another.
    std::shared_ptr<OutputSink> sink;
    std::vector<juce::MidiMessage> recorded;
};

// Devices plugged in under the same name get the same channel, because channelFor looks it up by
// name.
struct VirtualMidiBackend::OutputDevice
{
    OutputDevice (const juce::String& n, std::shared_ptr<OutputChannel> c) : name (n), channel (std::move (c)) {}

    const juce::String name;
    const std::shared_ptr<OutputChannel> channel;
    std::atomic<bool> present { true };
    // Raised and lowered by each VirtualOutputPort's constructor and destructor.
    std::atomic<int> openPorts { 0 };
};

namespace
{
// A port starts stopped; it joins the device's list on construction and leaves it on destruction,
// both under portsLock, so destroying it waits for a delivery in progress.
class VirtualInputPort final : public MidiInputPort
{
public:
    VirtualInputPort (std::shared_ptr<VirtualMidiBackend::InputDevice> d, juce::MidiInputCallback& cb)
        : device (std::move (d)), port { &cb, false }
    {
        const std::lock_guard<std::mutex> l (device->portsLock);
        device->ports.push_back (&port);
    }

    ~VirtualInputPort() override
    {
        const std::lock_guard<std::mutex> l (device->portsLock);
        // The constructor pushed this address, and only this destructor removes it, so find always
        // hits.
        device->ports.erase (std::find (device->ports.begin(), device->ports.end(), &port));
    }

    // Taking the lock waits for a message being delivered, so after stop() returns the
    // callback is not running and will not run again.
    void start() override
    {
        const std::lock_guard<std::mutex> l (device->portsLock);
        port.started = true;
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> l (device->portsLock);
        port.started = false;
    }

private:
    std::shared_ptr<VirtualMidiBackend::InputDevice> device;
    VirtualMidiBackend::InputDevice::Port port;
};

// Sends go only to the channel the device was created with; the port itself holds no sink.
class VirtualOutputPort final : public MidiOutputPort
{
public:
    explicit VirtualOutputPort (std::shared_ptr<VirtualMidiBackend::OutputDevice> d) : device (std::move (d))
    {
        ++device->openPorts;
    }

    ~VirtualOutputPort() override { --device->openPorts; }

    void sendNow (const juce::MidiMessage& message) override
    {
        // After unplugging, messages are swallowed: neither recorded nor passed to the sink.
        if (! device->present)
            return;

        auto& channel = *device->channel;
        // The sink is copied under the channel lock and called after the lock is released, so a
        // slow or re-sending sink never holds it; recording happens entirely under the lock.
        std::shared_ptr<VirtualMidiBackend::OutputSink> sink;
        {
            const std::lock_guard<std::mutex> l (channel.lock);
            sink = channel.sink;
            if (sink == nullptr)
            {
                channel.recorded.push_back (message);
                return;
            }
        }
        (*sink) (message);
    }

private:
    std::shared_ptr<VirtualMidiBackend::OutputDevice> device;
};

// Linear search for the first matching name; -1 when none.
template <typename Device>
int indexOfName (const std::vector<std::shared_ptr<Device>>& list, const juce::String& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return (int) i;
    return -1;
}

template <typename Device>
juce::StringArray namesOf (const std::vector<std::shared_ptr<Device>>& list)
{
    juce::StringArray names;
    for (const auto& d : list)
        names.add (d->name);
    return names;
}

// Out-of-range positions append: with two devices, -1 or 5 appends, 2 also appends, 0 puts the
// device first.
template <typename Device>
void insertAt (std::vector<std::shared_ptr<Device>>& list, std::shared_ptr<Device> device, int position)
{
    if (position < 0 || position > (int) list.size())
        list.push_back (std::move (device));
    else
        list.insert (list.begin() + position, std::move (device));
}
} // namespace

VirtualMidiBackend::VirtualMidiBackend() = default;

// Ports may outlive the backend because they own their devices; marking every device absent makes
// outputs swallow messages afterwards.
VirtualMidiBackend::~VirtualMidiBackend()
{
    const std::lock_guard<std::mutex> l (lock);
    for (auto& d : inputs)
        d->present = false;
    for (auto& d : outputs)
        d->present = false;
}

juce::StringArray VirtualMidiBackend::getInputNames()
{
    const std::lock_guard<std::mutex> l (lock);
    return namesOf (inputs);
}

juce::StringArray VirtualMidiBackend::getOutputNames()
{
    const std::lock_guard<std::mutex> l (lock);
    return namesOf (outputs);
}

std::unique_ptr<MidiInputPort> VirtualMidiBackend::openInput (int index, juce::MidiInputCallback& callback)
{
    const std::lock_guard<std::mutex> l (lock);
    // Refusal is checked only when opening, so ports already open on a refused name keep working.
    if (! juce::isPositiveAndBelow (index, (int) inputs.size()) || refusedNames.contains (inputs[(size_t) index]->name))
        return nullptr;
    return std::make_unique<VirtualInputPort> (inputs[(size_t) index], callback);
}

std::unique_ptr<MidiOutputPort> VirtualMidiBackend::openOutput (int index)
{
    const std::lock_guard<std::mutex> l (lock);
    if (! juce::isPositiveAndBelow (index, (int) outputs.size()) || refusedNames.contains (outputs[(size_t) index]->name))
        return nullptr;
    return std::make_unique<VirtualOutputPort> (outputs[(size_t) index]);
}

// The caller must hold lock; the channel is created on first use, so a sink set before the output
// is plugged in applies once it is.
std::shared_ptr<VirtualMidiBackend::OutputChannel> VirtualMidiBackend::channelFor (const juce::String& name)
{
    for (auto& c : channels)
        if (c->name == name)
            return c;
    channels.push_back (std::make_shared<OutputChannel> (name));
    return channels.back();
}

// The caller must hold lock; a name already present keeps its device and position.
void VirtualMidiBackend::plugInput (const juce::String& name, int position)
{
    if (indexOfName (inputs, name) < 0)
        insertAt (inputs, std::make_shared<InputDevice> (name), position);
}

void VirtualMidiBackend::plugOutput (const juce::String& name, int position)
{
    if (indexOfName (outputs, name) < 0)
        insertAt (outputs, std::make_shared<OutputDevice> (name, channelFor (name)), position);
}

void VirtualMidiBackend::addInput (const juce::String& name, int position)
{
    const std::lock_guard<std::mutex> l (lock);
    plugInput (name, position);
}

void VirtualMidiBackend::addOutput (const juce::String& name, int position)
{
    const std::lock_guard<std::mutex> l (lock);
    plugOutput (name, position);
}

bool VirtualMidiBackend::removeInput (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = indexOfName (inputs, name);
    if (i < 0)
        return false;
    // Old ports keep this record, so they stay dead even if the name is added again, since that
    // creates a new device.
    inputs[(size_t) i]->present = false;
    inputs.erase (inputs.begin() + i);
    return true;
}

bool VirtualMidiBackend::removeOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = indexOfName (outputs, name);
    if (i < 0)
        return false;
    outputs[(size_t) i]->present = false;
    outputs.erase (outputs.begin() + i);
    return true;
}

// Found devices are moved out of inputs, so what remains afterwards is exactly the left-out ones;
// a repeated name fails the first lookup and then matches in ordered. Example: inputs A, B, C and
// names C, A, A, D give C, A and a new D, and B is unplugged.
void VirtualMidiBackend::setInputOrder (const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> l (lock);
    std::vector<std::shared_ptr<InputDevice>> ordered;
    for (const auto& name : names)
    {
        const int i = indexOfName (inputs, name);
        if (i >= 0)
        {
            ordered.push_back (inputs[(size_t) i]);
            inputs.erase (inputs.begin() + i);
        }
        else if (indexOfName (ordered, name) < 0)
            ordered.push_back (std::make_shared<InputDevice> (name));
    }
    for (auto& left : inputs)
        left->present = false;
    inputs = std::move (ordered);
}

// Same as setInputOrder; new devices get the channel already kept for their name.
void VirtualMidiBackend::setOutputOrder (const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> l (lock);
    std::vector<std::shared_ptr<OutputDevice>> ordered;
    for (const auto& name : names)
    {
        const int i = indexOfName (outputs, name);
        if (i >= 0)
        {
            ordered.push_back (outputs[(size_t) i]);
            outputs.erase (outputs.begin() + i);
        }
        else if (indexOfName (ordered, name) < 0)
            ordered.push_back (std::make_shared<OutputDevice> (name, channelFor (name)));
    }
    for (auto& left : outputs)
        left->present = false;
    outputs = std::move (ordered);
}

void VirtualMidiBackend::setOpenRefused (const juce::String& name, bool refused)
{
    const std::lock_guard<std::mutex> l (lock);
    if (refused)
        refusedNames.addIfNotAlreadyThere (name);
    else
        refusedNames.removeString (name);
}

std::shared_ptr<VirtualMidiBackend::InputDevice> VirtualMidiBackend::findInput (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = indexOfName (inputs, name);
    return i >= 0 ? inputs[(size_t) i] : nullptr;
}

std::shared_ptr<VirtualMidiBackend::OutputDevice> VirtualMidiBackend::findOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = indexOfName (outputs, name);
    return i >= 0 ? outputs[(size_t) i] : nullptr;
}

// findInput has released the backend's lock; present is checked again under portsLock because the
// device may have been removed since it was found.
bool VirtualMidiBackend::sendToInput (const juce::String& name, const juce::MidiMessage& message)
{
    auto device = findInput (name);
    if (device == nullptr)
        return false;

    bool taken = false;
    const std::lock_guard<std::mutex> l (device->portsLock);
    if (! device->present)
        return false;
    for (auto* port : device->ports)
    {
        if (port->started)
        {
            // Delivery happens under portsLock, with a null source.
            port->callback->handleIncomingMidiMessage (nullptr, message);
            taken = true;
        }
    }
    return taken;
}

// An empty function stores null, so later sends are recorded again.
void VirtualMidiBackend::setOutputSink (const juce::String& name, OutputSink sink)
{
    std::shared_ptr<OutputChannel> channel;
    {
        const std::lock_guard<std::mutex> l (lock);
        channel = channelFor (name);
    }
    const std::lock_guard<std::mutex> l (channel->lock);
    channel->sink = sink ? std::make_shared<OutputSink> (std::move (sink)) : nullptr;
}

// Leaves the recording empty; an unknown name gets a fresh channel and an empty result.
std::vector<juce::MidiMessage> VirtualMidiBackend::takeSentMessages (const juce::String& name)
{
    std::shared_ptr<OutputChannel> channel;
    {
        const std::lock_guard<std::mutex> l (lock);
        channel = channelFor (name);
    }
    const std::lock_guard<std::mutex> l (channel->lock);
    return std::exchange (channel->recorded, {});
}

// Counts started and stopped ports; a removed name gives 0 because findInput no longer finds it.
int VirtualMidiBackend::getNumOpenInputs (const juce::String& name)
{
    auto device = findInput (name);
    if (device == nullptr)
        return 0;
    const std::lock_guard<std::mutex> l (device->portsLock);
    return (int) device->ports.size();
}

int VirtualMidiBackend::getNumStartedInputs (const juce::String& name)
{
    auto device = findInput (name);
    if (device == nullptr)
        return 0;
    const std::lock_guard<std::mutex> l (device->portsLock);
    return (int) std::count_if (device->ports.begin(), device->ports.end(), [] (auto* p) { return p->started; });
}

// Unlike the input count, this needs no device lock because openPorts is atomic.
int VirtualMidiBackend::getNumOpenOutputs (const juce::String& name)
{
    auto device = findOutput (name);
    return device != nullptr ? device->openPorts.load() : 0;
}
