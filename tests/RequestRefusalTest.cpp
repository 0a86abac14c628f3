#include "RequestRefusal.h"

#include <gtest/gtest.h>

TEST (RequestRefusal, SaysWhyARequestCannotGoInOrderOfWhatMatters)
{
    struct Case { bool output, pending, awaiting, sending, expectsReply; const char* text; };
    const Case cases[] = {
        { true, false, false, false, true, "" },
        { false, true, true, true, true, "No synthesizer output is open" },
        { true, true, true, true, true, "Already busy with another MIDI request" },
        { true, false, true, true, true, "Still sending data to the synthesizer" },
        { true, false, true, false, true, "Still receiving the reply to the last request" },
        { true, false, true, false, false, "" }, // a send of its own waits for no reply
    };
    for (const auto& c : cases)
    {
        RequestRefusal::LinkState state;
        state.outputOpen = c.output;
        state.requestPending = c.pending;
        state.awaitingReply = c.awaiting;
        state.sending = c.sending;
        EXPECT_EQ (RequestRefusal::textFor (state, c.expectsReply), juce::String (c.text)) << c.text;
    }
}
