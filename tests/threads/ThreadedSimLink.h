#pragma once

#include "../RecordingEditorView.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoSim.h"
#include "MIDIProcessor.h"
#include "SysExProtocol.h"
#include "VirtualMidiBackend.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

// The link as it runs in a host: its worker thread, its 40 ms timer on the message thread
// (the test's main thread, which runs the dispatch loop while it waits) and the outputs'
// sending threads, against the simulated Kelvo-6 whose replies a feeder thread hands to the
// input as fast as the input FIFO takes them.
class ThreadedSimLink
{
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr const char* deviceName = "Kelvo-6 MIDI 1";

    ThreadedSimLink()
    {
        MIDITransceiver::resetBusyWindow();
        ports.addInput (deviceName);
        ports.addOutput (deviceName);
        ports.setOutputSink (deviceName, [this] (const juce::MidiMessage& m)
        {
            const std::lock_guard<std::mutex> sl (simLock);
            for (auto& reply : sim.receive (m.getRawData(), (size_t) m.getRawDataSize()))
                waiting.push_back (std::move (reply));
        });

        processor = std::make_unique<KelvoEditPluginAudioProcessor> (LinkOptions { &ports, nullptr, true });
        processor->pluginSettings.setInt (SettingId::MIDIsendRate, 1); // the fastest rate
        feeder = std::thread ([this] { feed(); });
    }

    ~ThreadedSimLink()
    {
        stopFeeding = true;
        feeder.join();
        link().detachEditor();
        processor.reset();
        MIDITransceiver::resetBusyWindow();
    }

    MIDIProcessor& link() { return *processor->midiProcessor; }

    // Runs the message loop until the condition holds or the time is up.
    template <typename Condition>
    static bool waitFor (Condition&& condition, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (uint32_t) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void pushFromSynth (std::vector<Bytes> messages)
    {
        const std::lock_guard<std::mutex> sl (simLock);
        for (auto& m : messages)
            waiting.push_back (std::move (m));
    }

    std::mutex simLock;
    KelvoSim sim { sysExManufacturerId };
    VirtualMidiBackend ports;
    RecordingEditorView view;
    std::unique_ptr<KelvoEditPluginAudioProcessor> processor;

private:
    void feed()
    {
        while (! stopFeeding)
        {
            Bytes next;
            {
                const std::lock_guard<std::mutex> sl (simLock);
                if (! waiting.empty())
                {
                    next = std::move (waiting.front());
                    waiting.pop_front();
                }
            }
            if (next.empty())
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
                continue;
            }
            while (! stopFeeding && link().midiFromSynthFifo.getFreeSpace() < (int) next.size())
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            ports.sendToInput (deviceName, juce::MidiMessage (next.data(), (int) next.size()));
        }
    }

    std::deque<Bytes> waiting;
    std::atomic<bool> stopFeeding { false };
    std::thread feeder;
};
