#include "KelvoPluginParameter.h"
#include "SimRecord.h"
#include "ThreadedSimLink.h"

#include <gtest/gtest.h>

// Real threads: the worker, the timer on the message thread, the sending threads and the
// input feeder. These runs are for ThreadSanitizer as much as for their assertions.

TEST (LinkThreads, ConnectsAndAnswersARequestEndToEnd)
{
    ThreadedSimLink t;
    t.link().attachEditor (&t.view);
    t.link().setShownTab (2);

    ASSERT_TRUE (t.waitFor ([&] { return t.link().outputOpened.load(); }));
    // The first status exchange brings the synthesizer the edit buffer.
    ASSERT_TRUE (t.waitFor ([&] { const std::lock_guard<std::mutex> sl (t.simLock); return t.sim.receivedTransfers().size() == 1; }));

    const auto patch = SimRecord::make (SimRecord::Kind::patch, "Threaded", 3);
    {
        const std::lock_guard<std::mutex> sl (t.simLock);
        t.sim.setCurrentPatch (patch);
    }
    ASSERT_TRUE (t.waitFor ([&] { return t.link().queueRequest (RequestKind::requestPatch); }));
    ASSERT_TRUE (t.waitFor ([&] { return ! t.view.deliveries.empty(); }));
    EXPECT_EQ (t.view.deliveries.back().kind, DeliveryKind::patch);
    EXPECT_EQ (t.view.deliveries.back().data, patch);
}

TEST (LinkThreads, NewestHostProgramWinsWithoutAnEditor)
{
    ThreadedSimLink t;
    ASSERT_TRUE (t.waitFor ([&] { return t.link().outputOpened.load(); }));

    // A host thread switches programs quickly while the worker runs the loads: the last one
    // posted must be the one that stays, never wiped by the end of an earlier run.
    std::thread host ([&]
    {
        for (int round = 0; round < 20; ++round)
            for (int program = 0; program < 10; ++program)
            {
                t.processor->setCurrentProgram (program);
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
        t.processor->setCurrentProgram (7);
    });
    t.runFor (200);
    host.join();

    EXPECT_TRUE (t.waitFor ([&] { return t.processor->getCurrentProgram() == 7 && ! t.link().isRequestPending(); }));
}

TEST (LinkThreads, EveryProducerAtOnceWithTheEditorComingAndGoing)
{
    ThreadedSimLink t;
    t.link().liveScreenshotFlag = true;
    ASSERT_TRUE (t.waitFor ([&] { return t.link().outputOpened.load(); }));

    std::atomic<bool> stop { false };
    auto* level = static_cast<juce::AudioParameterInt*> (t.processor->getHostParameter (10));

    std::thread automation ([&]
    {
        for (int v = 0; ! stop; v = (v + 37) % 4096)
        {
            *level = v;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        for (int n = 0; ! stop; n = (n + 1) % 128)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, n), 1);
            t.processor->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    std::thread knobs ([&]
    {
        for (int v = 0; ! stop; v = (v + 101) % 16384)
        {
            std::vector<std::vector<uint8_t>> messages;
            {
                const std::lock_guard<std::mutex> sl (t.simLock);
                messages = t.sim.turnKnob (9, 25, v);
            }
            t.pushFromSynth (std::move (messages));
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    // The message thread: the editor opens and closes, switches tabs, posts and turns knobs.
    for (int cycle = 0; cycle < 6; ++cycle)
    {
        t.link().attachEditor (&t.view);
        for (int tab = 0; tab < 4; ++tab)
        {
            t.link().setShownTab (tab == 3 ? 0 : tab);
            const uint8_t record[4] { 24, 1, (uint8_t) (64 + cycle), (uint8_t) tab };
            t.link().queueParameterRecord (RequestKind::parameterRecord, record);
            t.link().queueRequest (tab == 2 ? RequestKind::requestPatternBank : RequestKind::requestPatch,
                                   std::vector<uint8_t> { 1 }.data(), 1);
            t.runFor (60);
        }
        t.link().detachEditor();
        t.runFor (60);
    }

    stop = true;
    automation.join();
    audio.join();
    knobs.join();

    const std::lock_guard<std::mutex> sl (t.simLock);
    EXPECT_FALSE (t.sim.receivedNrpns().empty());
    EXPECT_GT (t.view.ticks, 0);
}
