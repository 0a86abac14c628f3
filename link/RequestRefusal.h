#pragma once

#include <JuceHeader.h>

// Why a request that the user clicked for cannot go now, as the page tells it. Empty when it
// can go.
namespace RequestRefusal
{
    struct LinkState
    {
        bool outputOpen = false;
        bool inputOpen = false;     // without one, no answer can come
        bool requestPending = false;
        bool awaitingReply = false; // a long reply (a bank, a backup) to an earlier request is still coming, awaited or not
        bool sending = false;       // a paced transfer is still going out
    };

    // expectsReply: the request asks the synthesizer for something, and its answer would come
    // only after the long one still coming, many seconds later without a word.
    juce::String textFor (const LinkState& state, bool expectsReply);

    inline const char* const title = "Sorry";
    inline const char* const busy = "Already busy with another MIDI request";
    // "reset page" sends the whole patch with one page reset: over a program whose patch the
    // panel never got, the rest of the panel's patch would replace the program's own.
    inline const char* const unknownPatch = "The patch the synthesizer plays is unknown (its answer did not come): "
                                            "the page was not reset. Click \"Request\" first.";
    // Until the program's patch has come, the panel still holds the one played before.
    inline const char* const patchOnItsWay = "The patch the synthesizer plays is still on its way: "
                                             "the page was not reset. Try again once it has come.";
}
