#pragma once

#include <JuceHeader.h>

// One row of a librarian list: its text.
class ListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ListEntry>;

    explicit ListEntry (const juce::String& rowText) : text (rowText) {}

    juce::String text;
};
