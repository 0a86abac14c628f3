#include "SafeFile.h"

#include <limits>

namespace SafeFile
{
bool writeReplacing (const juce::File& target, const void* data, size_t size)
{
    if (target.isDirectory())
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return false;

    // The temporary lives beside the target so the final move is a rename on one volume.
    const auto temp = folder.getNonexistentChildFile ("." + target.getFileName() + ".part", ".tmp", false);

    bool written = false;
    {
        juce::FileOutputStream out (temp, 16384);
        if (out.openedOk())
        {
            written = (size == 0 || out.write (data, size));
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    written = written && temp.getSize() == (juce::int64) size;
    // Replaced by a rename over the old file, never by deleting it first: there is no moment
    // at which neither the old nor the new file is there.
    if (! written || ! temp.replaceFileIn (target))
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

int64_t sizeOf (const juce::File& file)
{
    if (! file.existsAsFile())
        return -1;
    return (int64_t) file.getSize();
}

bool readExactly (const juce::File& file, int64_t expectedSize, juce::MemoryBlock& dest)
{
    dest.reset();
    if (expectedSize < 0 || expectedSize > std::numeric_limits<int>::max() || sizeOf (file) != expectedSize)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() != expectedSize)
        return false;

    juce::MemoryBlock block ((size_t) expectedSize, false);
    const auto got = expectedSize == 0 ? 0 : in.read (block.getData(), (int) expectedSize);
    if ((int64_t) got != expectedSize || ! in.isExhausted())
        return false;

    // One more byte readable means the file grew while we read it.
    char extra = 0;
    if (in.read (&extra, 1) != 0)
        return false;

    dest = std::move (block);
    return true;
}
}
