#pragma once

#include "TextFit.h"

// How a traffic line draws its text (its prefix, such as "KELVO INPUT: ", and the link's status
// text) in its width: as it is, at the line's font or a little smaller or narrower (TextFit);
// where that is still too wide, the prefix and the status text's short form, which keeps the
// text's numbers. A failure or a transfer's progress is then read whole at every window size,
// never cut off with "...".
namespace TrafficLineText
{
// The short form of a link's status text; the text itself when it has none.
juce::String shortForm (const juce::String& statusText);

// The way to draw a line's text (prefix and status text) in an area of width x height with a
// font of at most `font`'s height.
TextFit::Choice choose (const juce::Font& font, const juce::String& lineText, float width, float height);
} // namespace TrafficLineText
