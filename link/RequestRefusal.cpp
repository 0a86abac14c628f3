/*
 * Picks one refusal text for a clicked request: open ports first, then a pending request, an
 * outgoing transfer, then a reply still arriving. Empty means it may go.
 */
#include "RequestRefusal.h"

namespace RequestRefusal
{
juce::String textFor (const LinkState& state, bool expectsReply)
{
    if (! state.outputOpen)
        return "No synthesizer output is open";
    if (expectsReply && ! state.inputOpen)
        return "No synthesizer input is open";
    if (state.requestPending)
        return busy;
    if (state.sending)
        return "Still sending data to the synthesizer";
    if (expectsReply && state.awaitingReply)
        return "Still receiving the reply to the last request";
    return {};
}
}
