#pragma once

#include <JuceHeader.h>

// Why a request that the user clicked for cannot go now, as the page tells it. Empty when it
// can go.
namespace RequestRefusal
{
    struct LinkState
    {
        bool outputOpen = false;
        bool requestPending = false;
        bool awaitingReply = false; // a reply to an earlier request is still expected
        bool sending = false;       // a paced transfer is still going out
    };

    // expectsReply: the request asks the synthesizer for something; a reply arriving while an
    // earlier one's save dialog is open would be dropped.
    juce::String textFor (const LinkState& state, bool expectsReply);

    inline const char* const title = "Sorry";
    inline const char* const busy = "Already busy with another MIDI request";
}
