#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

// Files the pages write and read whole. A write never leaves a half-written file where the
// old one was; a read takes exactly the expected byte count or nothing.
namespace SafeFile
{
    // Writes the bytes to a temporary file in the target's folder, checks the write, then
    // moves it over the target. On any failure the old file is untouched and false returned.
    bool writeReplacing (const juce::File& target, const void* data, size_t size);

    // The file's full 64-bit size, or -1 when it isn't a readable regular file.
    int64_t sizeOf (const juce::File& file);

    // Reads exactly expectedSize bytes into dest. False when the file can't be opened, holds
    // more or fewer bytes (checked again after reading, so a file that changes meanwhile is
    // refused), or the read comes up short; dest is then left empty.
    bool readExactly (const juce::File& file, int64_t expectedSize, juce::MemoryBlock& dest);
}
