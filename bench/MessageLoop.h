#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace juce
{
// The toolkit's own step of its message loop: dispatches one message, sleeping until one
// comes when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Runs the message loop for the given time, sleeping between messages as the real loop does,
// then returns. It never stops the loop for good: once the toolkit's runDispatchLoop has been
// ended by stopDispatchLoop, its quit flag stays set for the rest of the process and every
// later run returns at once, so a benchmark run after another would time a loop that does
// nothing and read its own bookkeeping as a busy core. Every benchmark that runs the loop
// uses this, so none depends on what ran before it.
inline void runMessageLoopFor (int milliseconds)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    std::thread stopper ([done, milliseconds]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
        // A message, so a loop asleep waiting for one wakes up.
        juce::MessageManager::callAsync ([done] { done->store (true); });
    });

    while (! done->load())
        juce::dispatchNextMessageOnSystemQueue (false);
    stopper.join();
}
