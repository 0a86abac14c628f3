#include "LibrarianFiles.h"

#include "SafeFile.h"

namespace LibrarianFiles
{
namespace
{
const Format formats[3][2] {
    { { ".patch", "Patch file", "patch", "Patch file size error", 4096 },
      { ".bpatch", "Bank of patches file", "patch bank", "Patch bank file size error", 204800 } },
    { { ".patt", "Pattern file", "pattern", "Pattern file size error", 2048 },
      { ".bpatt", "Bank of patterns file", "pattern bank", "Pattern bank file size error", 16384 } },
    { { ".seq", "Sequence file", "sequence", "Sequence file size error", 53248 },
      { ".bseq", "Bank of sequences file", "sequence bank", "Sequence bank file size error", 425984 } },
};


// Device names that some file systems refuse as a file name, with any extension after them
// and in any letter case.
bool isReservedDeviceName (const juce::String& name)
{
    const auto base = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (base == "CON" || base == "NUL" || base == "AUX" || base == "PRN")
        return true;
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT"))
        && base.getLastCharacter() >= '1' && base.getLastCharacter() <= '9';
}
} // namespace

const Format& formatFor (LibrarianMode mode, bool bank)
{
    return formats[juce::jlimit (0, 2, (int) mode)][bank ? 1 : 0];
}

juce::String proposedFileName (const juce::String& stem, const Format& format)
{
    juce::String clean;
    for (auto c : stem)
        if (c >= 32 && c != 127)
            clean << juce::String::charToString (c);

    // createLegalFileName drops the characters that file systems or shells reserve,
    // separators included, and keeps the length sane.
    clean = juce::File::createLegalFileName (clean).trim();
    while (clean.startsWithChar ('.') || clean.startsWithChar (' '))
        clean = clean.substring (1);
    clean = clean.trimEnd();

    if (clean.isEmpty())
        clean = juce::String (format.titleWord).replaceCharacter (' ', '_');

    // "CON" or "nul.x" would name a device there, not a file: one more character makes it a
    // plain name.
    if (isReservedDeviceName (clean))
    {
        const auto base = clean.upToFirstOccurrenceOf (".", false, false).trimEnd();
        clean = base + "_" + clean.substring (base.length());
    }
    return clean + format.extension;
}

juce::String defaultStem (bool bank, int destinationIndex, const juce::String& itemName)
{
    return bank ? "bank_" + juce::String (destinationIndex) : itemName.trim();
}

bool save (const juce::File& file, const uint8_t* data, size_t size)
{
    return SafeFile::writeReplacing (file, data, size);
}

LoadResult load (const juce::File& file, const Format& format, juce::MemoryBlock& data)
{
    data.reset();
    if (SafeFile::sizeOf (file) != format.size)
        return LoadResult::wrongSize;

    if (SafeFile::readExactly (file, format.size, data))
        return LoadResult::loaded;

    // The size changed between the check and the read: still the wrong size.
    return SafeFile::sizeOf (file) != format.size ? LoadResult::wrongSize : LoadResult::unreadable;
}
} // namespace LibrarianFiles
