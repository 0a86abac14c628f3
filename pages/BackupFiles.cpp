/*
 * Describes the three uploads (firmware, bulk data, setup data) in one table of rules indexed by
 * the Upload value, and derives from it the open-file dialog request, the size, extension and
 * content checks, and the user-facing texts. Saving is keyed instead by the command byte of the
 * received transfer, where 45 (setupData in the protocol header) means setup data and anything
 * else bulk data. Every function works out its answer from the rule or the command alone and keeps
 * no state.
 */
#include "BackupFiles.h"

#include "DialogFolder.h"

#include <algorithm>

namespace BackupFiles
{

const UploadRule& ruleFor (Upload kind)
{
    // Indexed by (int) kind, so the rows must stay in the order of the Upload values; bulk and
    // setup have equal minimum and maximum, demanding an exact size.
    static const UploadRule rules[] = {
        { "Load firmware", "Please choose the firmware file...", "*.mbin", "Kelvo firmware file", "firmware", firmwareMin, firmwareMax, RequestKind::uploadFirmware },
        { "Load bulk data", "Please choose the bulk data file...", "*.dat", "Kelvo bulk data file", "bulk data", bulkSize, bulkSize, RequestKind::uploadBulk },
        { "Load setup data", "Please choose the setup data file...", "*.setup", "Kelvo setup data file", "setup data", setupSize, setupSize, RequestKind::uploadSetup },
    };
    return rules[(int) kind];
}

bool sizeAccepted (Upload kind, int64_t size)
{
    const auto& rule = ruleFor (kind);
    return size >= rule.minSize && size <= rule.maxSize;
}

FileDialogRequest openRequest (Upload kind, const juce::String& defaultPath)
{
    const auto& rule = ruleFor (kind);
    FileDialogRequest r;
    r.save = false;
    r.title = rule.title;
    r.instructions = rule.instructions;
    r.filePattern = rule.pattern;
    r.filterDescription = rule.description;
    r.start = DialogFolder::startFor (defaultPath);
    return r;
}

// Any command other than 45 is named as bulk data.
FileDialogRequest saveRequest (int command, const juce::String& defaultPath)
{
    const bool setup = command == 45;
    FileDialogRequest r;
    r.save = true;
    r.title = juce::String ("Save ") + (setup ? "setup data" : "bulk data");
    r.instructions = "Please choose the file that you want to save...";
    r.filePattern = setup ? "*.setup" : "*.dat";
    r.filterDescription = setup ? "Kelvo setup data file" : "Kelvo bulk data file";
    r.start = DialogFolder::startFor (defaultPath);
    // A name for what is being saved: never the last file used, which may be a backup of the
    // other kind that a hasty "Overwrite" would replace.
    r.proposedName = setup ? "setup_data.setup" : "bulk_data.dat";
    return r;
}

// 12 is bulkData and 45 setupData in the protocol header; other commands save nothing and give 0.
int64_t savedSize (int command)
{
    return command == 12 ? bulkSize : command == 45 ? setupSize : 0;
}

// Firmware goes raw inside SysEx, so every byte must be 7-bit; an empty file passes.
bool firmwareBytesValid (const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (data[i] > 0x7F)
            return false;
    return true;
}

// Only firmware is checked by extension: "*.mbin" reduces to "mbin".
bool fileTypeAccepted (Upload kind, const juce::File& file)
{
    if (kind != Upload::firmware)
        return true;
    return file.hasFileExtension (juce::String (ruleFor (kind).pattern).fromLastOccurrenceOf (".", false, false));
}

juce::String wrongTypeText (Upload kind)
{
    return juce::String ("Not a firmware file: please choose a ") + ruleFor (kind).pattern + " file";
}

juce::String confirmationFor (Upload kind, const juce::String& fileName, int64_t size)
{
    const auto named = "\"" + fileName + "\" (" + juce::String (size) + " bytes)";
    switch (kind)
    {
        case Upload::firmware:
            return "Update firmware: send " + named + " to the Kelvo?\nA wrong firmware can make the instrument unusable.";
        case Upload::bulk:
            return "Send bulk data: send " + named + " to the Kelvo?\nIt replaces the synthesizer's whole memory: every patch, pattern and sequence.";
        case Upload::setup:
            return "Send setup data: send " + named + " to the Kelvo?\nIt replaces the synthesizer's global settings.";
    }
    return {};
}

// Returns an empty string when the data is null, empty or not uniform; four bytes all 0xFF give
// the refusal text naming 4 bytes.
juce::String sameBytesRefusal (Upload kind, const juce::String& fileName, const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || std::any_of (data, data + size, [first = data[0]] (uint8_t b) { return b != first; }))
        return {};
    return "\"" + fileName + "\" holds no " + ruleFor (kind).content + ": all its " + juce::String ((int64_t) size)
         + " bytes are the same. Nothing was sent.";
}

namespace
{
// "bulk data" becomes "Bulk data".
juce::String capitalised (const char* words)
{
    const juce::String s (words);
    return s.substring (0, 1).toUpperCase() + s.substring (1);
}
} // namespace

juce::String uploadSendingText (Upload kind)
{
    return "Sending " + juce::String (ruleFor (kind).content) + "...";
}

juce::String uploadSentText (Upload kind)
{
    return capitalised (ruleFor (kind).content) + " sent";
}

juce::String uploadNotSentText (Upload kind)
{
    return capitalised (ruleFor (kind).content) + " not sent: the link was busy.";
}
}
