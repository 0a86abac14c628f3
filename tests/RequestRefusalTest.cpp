/*
 * Checks RequestRefusal::textFor. It turns the link's open ports and busy flags into the reason a
 * request is refused, or an empty string when it may go. The cases fix the order: no output, then
 * no input, then a pending request, then sending, then an awaited reply. A missing input and an
 * awaited reply refuse only requests that expect a reply.
 */
#include "RequestRefusal.h"

#include <gtest/gtest.h>

TEST (RequestRefusal, SaysWhyARequestCannotGoInOrderOfWhatMatters)
{
    struct Case { bool output, input, pending, awaiting, sending, expectsReply; const char* text; };
    const Case cases[] = {
        { true, true, false, false, false, true, "" },
        { false, false, true, true, true, true, "No synthesizer output is open" },
        { true, false, true, true, true, true, "No synthesizer input is open" },
        { true, false, false, false, false, false, "" }, // a send of its own needs no answer
        { true, true, true, true, true, true, "Already busy with another MIDI request" },
        { true, true, false, true, true, true, "Still sending data to the synthesizer" },
        { true, true, false, true, false, true, "Still receiving the reply to the last request" },
        { true, true, false, true, false, false, "" }, // a send of its own waits for no reply
    };
    for (const auto& c : cases)
    {
        RequestRefusal::LinkState state;
        state.outputOpen = c.output;
        state.inputOpen = c.input;
        state.requestPending = c.pending;
        state.awaitingReply = c.awaiting;
        state.sending = c.sending;
        // The text goes into the failure message so a failing row is easy to find.
        EXPECT_EQ (RequestRefusal::textFor (state, c.expectsReply), juce::String (c.text)) << c.text;
    }
}
