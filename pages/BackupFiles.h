#pragma once

#include <JuceHeader.h>

#include <cstdint>

#include "FileDialogProvider.h"
#include "RequestKind.h"

// The files of the Firmware page: what is sent (firmware, bulk, setup) with its accepted
// sizes, and what a received backup is saved as.
namespace BackupFiles
{
    constexpr int64_t bulkSize = 3145728;
    constexpr int64_t setupSize = 256;
    constexpr int64_t firmwareMin = 200;
    constexpr int64_t firmwareMax = 1048576;

    enum class Upload { firmware, bulk, setup };

    struct UploadRule
    {
        const char* title;
        const char* instructions;
        const char* pattern;
        const char* description;
        const char* content; // "bulk data": what a file of this kind holds
        int64_t minSize, maxSize;
        RequestKind request;
    };

    const UploadRule& ruleFor (Upload kind);
    bool sizeAccepted (Upload kind, int64_t size);
    // Both open in the folder of the last file used (the home folder before any).
    FileDialogRequest openRequest (Upload kind, const juce::String& defaultPath);

    // Command 45 is setup data, anything else bulk data. Proposes a name of the kind saved.
    FileDialogRequest saveRequest (int command, const juce::String& defaultPath);
    // Bytes a received backup of this command writes (0: nothing).
    int64_t savedSize (int command);

    // Firmware must be of its own file type, however its path was given.
    bool fileTypeAccepted (Upload kind, const juce::File& file);
    juce::String wrongTypeText (Upload kind);

    // The question asked before an upload that cannot be undone; empty when none is asked.
    juce::String confirmationFor (Upload kind, const juce::String& fileName, int64_t size);

    // None of these images carries a checksum or mark of its own that could be checked; a
    // file of equal bytes (zeroed or erased) is plainly no settings, memory image or firmware
    // at all. Empty when acceptable.
    juce::String sameBytesRefusal (Upload kind, const juce::String& fileName, const uint8_t* data, size_t size);

    // What the Firmware page says of an upload: going out, gone out in full, or not sent (the
    // link was busy with another transfer).
    juce::String uploadSendingText (Upload kind);
    juce::String uploadSentText (Upload kind);
    juce::String uploadNotSentText (Upload kind);

    // Firmware goes out as 7-bit chunks: a byte above 0x7F means the file is not firmware.
    bool firmwareBytesValid (const uint8_t* data, size_t size);
}
