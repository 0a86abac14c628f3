/*
 * Builds the Firmware page's text: the fixed about text, then, for a record of at least recordSize
 * bytes, its fields read as little-endian words at fixed offsets. An update notice follows when
 * the record lacks the firmware block or its version is old.
 */
#include "DeviceInfoText.h"

#include "RecordCrc.h"

namespace DeviceInfoText
{
namespace
{
const char* const makerLine = "(c) " KELVO_VENDOR_STRING ". All rights reserved.\n";
const char* const makerAddress = "https://www.kelvo-instruments.example";

// Little-endian 16-bit read: the bytes 0x34, 0x12 give 0x1234.
uint16_t u16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }

juce::String hex (uint32_t value, int digits)
{
    // Uppercase hex, zero-padded to at least `digits` characters but never cut: 0x1A with 4 digits
    // gives "001A".
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', digits).toUpperCase();
}
}

juce::String aboutText()
{
    return juce::String ("KelvoEdit - software for controlling Kelvo synthesizers\n\n")
         + "THIS PLUGIN DOES NO AUDIO PROCESSING\n"
         + "It uses a direct MIDI connection to a Kelvo synthesizer\n\n"
         + "Version " + "1.0.4" + "\n"
         + makerLine
         + makerAddress + "\n";
}

juce::String fieldText (const uint8_t* chars, size_t length)
{
    juce::String s;
    // Stops at the first zero byte or after `length` bytes, whichever comes first, and each byte
    // becomes one character.
    for (size_t i = 0; i < length && chars[i] != 0; ++i)
        s += juce::String::charToString ((juce::juce_wchar) chars[i]);
    return s;
}

juce::String build (const uint8_t* r, size_t size)
{
    auto text = aboutText();
    if (r == nullptr || size < recordSize)
        return text;

    text << "\nSystem identifier (3 words):\n";
    // The first word is padded to 8 digits; the other two are written with no leading zeros.
    text << hex (readU32 (r), 8) << "-" << hex (readU32 (r + 4), 1) << "-" << hex (readU32 (r + 8), 1);

    // The fields from offset 120 on are read only when the word there matches blockMagic.
    const bool hasBlock = readU32 (r + 120) == blockMagic;
    const uint32_t version = readU32 (r + 128);

    if (! hasBlock)
    {
        text << "\nFirmware version : unknown";
    }
    else
    {
        text << "\nFirmware version : " << hex (version, 8);
        text << "\nFirmware build date : " << fieldText (r + 132, 11);
        text << "\nUI PCB version : " << hex (u16 (r + 144), 4);
        // The active patch name is shown only when the 16-bit value at offset 124 is 2 or more.
        if (u16 (r + 124) >= 2)
            text << "\nActive patch name: " << fieldText (r + 146, 16);
    }

    text << "\nPower cycles : " << juce::String ((juce::uint64) readU32 (r + 12));

    // Only the low 16 bits are compared: version 0x00010105 gives 0x0105, which is below 0x0106,
    // so the notice shows. A record without the block always gets it.
    if (! hasBlock || (version & 0xFFFF) < currentFirmware)
        text << "\n\nThe connected Kelvo synthesizer has an older firmware version.\n"
                "For the best experience please update your Kelvo now by downloading new firmware from "
             << makerAddress
             << "\nand applying with the 'Update firmware' button above. \n";

    return text;
}
}
