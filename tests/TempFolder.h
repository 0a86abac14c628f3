#pragma once

#include <JuceHeader.h>

#include <cstdint>
#include <vector>
#include <unistd.h>

// A fresh folder under the temp directory, removed with everything in it when this goes.
// CTest runs each case as its own process, several at once: a name picked by looking for a
// free one races with the other processes (one deletes the folder another is using), so the
// name carries the process id and a random 64-bit number instead.
struct TempFolder
{
    explicit TempFolder (const juce::String& prefix = "kelvo-test")
        : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-"
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        dir.createDirectory();
    }

    ~TempFolder() { dir.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    // A file in the folder holding `size` bytes of `fill`.
    juce::File file (const juce::String& name, size_t size, uint8_t fill = 0x11) const
    {
        auto f = dir.getChildFile (name);
        juce::MemoryBlock b (size);
        b.fillWith (fill);
        f.replaceWithData (b.getData(), b.getSize());
        return f;
    }

    // A file holding `size` varied 7-bit bytes: what a memory image or a firmware looks like
    // to the checks that refuse files of one repeated byte.
    juce::File imageFile (const juce::String& name, size_t size, uint8_t seed) const
    {
        std::vector<uint8_t> b (size);
        for (size_t i = 0; i < size; ++i)
            b[i] = (uint8_t) ((i * 7 + seed) % 128);
        const auto f = dir.getChildFile (name);
        f.replaceWithData (b.data(), b.size());
        return f;
    }

    const juce::File dir;
};
