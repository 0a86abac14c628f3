#pragma once

#include "LibrarianMode.h"

#include <JuceHeader.h>

#include <cstdint>

// The six librarian file formats: plain concatenations of whole records, no header, told
// apart by extension and exact size.
namespace LibrarianFiles
{
    struct Format
    {
        const char* extension;   // ".bpatch"
        const char* description; // "Bank of patches file"
        const char* titleWord;   // "patch bank": the dialogs say "Save " / "Load " + this
        const char* sizeError;   // "Patch bank file size error"
        int64_t size;
    };

    const Format& formatFor (LibrarianMode mode, bool bank);

    // The file name proposed in the dialog: the given stem made safe for a file name (no
    // path separators, reserved or control characters, no leading dots or blanks, no device
    // name such as CON or COM1), the kind's word when nothing is left, then the extension.
    juce::String proposedFileName (const juce::String& stem, const Format& format);

    // The stem the page proposes: "bank_" + bank number in bank mode, else the name with
    // blanks around it removed.
    juce::String defaultStem (bool bank, int destinationIndex, const juce::String& itemName);

    // Writes the bytes through a temporary file that replaces the target only once it is
    // complete. False (the old file untouched) on any failure.
    bool save (const juce::File& file, const uint8_t* data, size_t size);

    enum class LoadResult
    {
        loaded,
        wrongSize,  // the file is not exactly the format's size (checked on all 64 bits)
        unreadable  // the right size, but it could not be opened or read whole
    };

    // Reads the whole file into data when it is exactly the format's size; data stays empty
    // otherwise.
    LoadResult load (const juce::File& file, const Format& format, juce::MemoryBlock& data);

    inline constexpr const char* saveInstructions = "Please choose the filename and location...";
    inline constexpr const char* loadInstructions = "Please choose the file that you want to load...";
    inline constexpr const char* saveFailedText = "Problem opening file";
}
