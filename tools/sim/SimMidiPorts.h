#pragma once

#include "KelvoSim.h"
#include "VirtualMidiBackend.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The simulated Kelvo-6 on virtual MIDI ports: it appears as an input and an output of one
// name, takes every message the plug-in sends to the output and answers through the input,
// at a byte rate like a DIN cable's.
//
// With replies paced by a thread (the default) answers arrive by themselves. In manual mode
// nothing arrives until a test calls deliverPending, which hands over whole messages, so a
// long reply can be fed through the link's input FIFO a step at a time.
class SimMidiPorts
{
public:
    struct Options
    {
        juce::String portName { "Kelvo-6 MIDI 1" };
        uint32_t bytesPerSecond = 3125; // 31250 baud, ten bits a byte
        bool manual = false;
    };

    SimMidiPorts (VirtualMidiBackend& backend, const KelvoSim::ManufacturerId& manufacturerId);
    SimMidiPorts (VirtualMidiBackend& backend, const KelvoSim::ManufacturerId& manufacturerId, Options options);

    // Unplugs the ports and drops what was not answered yet.
    ~SimMidiPorts();

    // The sim under its lock (it is not thread-safe itself): arm faults, read its state.
    template <typename Function>
    auto withSim (Function&& f)
    {
        const std::lock_guard<std::mutex> l (simLock);
        return f (sim);
    }

    // Pulls the cable: both ports vanish from the system and unanswered replies are lost.
    void unplug();
    void plugIn();
    bool isPluggedIn() const;

    void setBytesPerSecond (uint32_t rate);

    // The synthesizer's own knob: its four controller messages go out like a reply.
    void turnKnob (uint8_t object, uint8_t parameter, int value14);

    // Manual mode: hands the waiting reply messages to the input, whole and in order, as long
    // as they fit in maxBytes together; returns the bytes handed over. A message that reaches
    // no started input is lost, as on a cable.
    size_t deliverPending (size_t maxBytes = SIZE_MAX);
    size_t getPendingBytes() const;
    size_t getPendingMessages() const;

private:
    void receiveFromPlugin (const juce::MidiMessage& message);
    void queueReplies (std::vector<KelvoSim::Bytes>&& replies);
    void runReplies();

    VirtualMidiBackend& backend;
    const Options options;

    std::mutex simLock;
    KelvoSim sim;

    mutable std::mutex pendingLock;
    std::condition_variable pendingChanged;
    std::deque<KelvoSim::Bytes> pending;
    size_t pendingBytes = 0;
    uint32_t bytesPerSecond;
    bool pluggedIn = false;
    bool stopping = false;
    std::thread replyThread;

    JUCE_DECLARE_NON_COPYABLE (SimMidiPorts)
};

// A backend of virtual ports with the simulated synthesizer plugged in, for running the
// plug-in against it (the Standalone started with KELVOEDIT_SIMULATOR=1).
std::unique_ptr<MidiPortBackend> makeSimulatorBackend();
