#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

// The Firmware page's text: the about text, and the synthesizer's device information record
// (256 bytes) written out below it.
namespace DeviceInfoText
{
    constexpr size_t recordSize = 256;
    constexpr uint32_t blockMagic = 0x39FA790B;
    // Firmware whose low 16 version bits are below this gets the update notice.
    constexpr uint32_t currentFirmware = 0x0106;

    juce::String aboutText();

    // The about text alone for a null record (or one shorter than a record); otherwise the
    // about text followed by the record's fields and, for old firmware, the update notice.
    juce::String build (const uint8_t* record, size_t size);

    // Characters of a fixed field up to its first zero byte. Bytes from 0x80 up stand for
    // themselves as code points, so no byte is ever an invalid UTF-8 sequence.
    juce::String fieldText (const uint8_t* chars, size_t length);
}
