/*
 * Checks the text the firmware page builds from a device-info record, and the rules it applies to
 * backup and firmware files. A small builder writes little-endian 32- and 16-bit fields and
 * character runs into a 256-byte record. Its text() keeps only what follows the fixed about text,
 * so just the device part is compared. Further tests cover the accepted size for each upload kind,
 * the open and save dialog settings taken from the last path used, a firmware byte check, and the
 * refusal message for images whose bytes are all the same.
 */
#include "BackupFiles.h"
#include "DeviceInfoText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
struct Record
{
    std::array<uint8_t, 256> bytes {};

    // Writes v low byte first, so u32 (0, 0x0000ABCD) puts CD AB 00 00 into bytes 0 to 3. Each
    // setter returns the record so that calls can be chained.
    Record& u32 (size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + (size_t) i] = (uint8_t) (v >> (8 * i)); return *this; }
    Record& u16 (size_t at, uint16_t v) { bytes[at] = (uint8_t) v; bytes[at + 1] = (uint8_t) (v >> 8); return *this; }
    Record& chars (size_t at, const char* s, size_t n) { std::memcpy (bytes.data() + at, s, n); return *this; }
    // Puts the block marker at 120, the block version at 124 and the firmware word at 128. Without
    // the marker the firmware version reads as unknown.
    Record& withBlock (uint16_t blockVersion, uint32_t firmware)
    {
        return u32 (120, DeviceInfoText::blockMagic).u16 (124, blockVersion).u32 (128, firmware);
    }

    // Keeps only what build appends after the about text, so each expectation starts at the
    // newline that opens the device part.
    juce::String text() const { return DeviceInfoText::build (bytes.data(), bytes.size()).fromFirstOccurrenceOf (DeviceInfoText::aboutText(), false, false); }
};

// Appended after the power cycles line when the firmware is unknown or old; firmware 0x106 and
// 0x107 get no notice.
const char* const notice = "\n\nThe connected Kelvo synthesizer has an older firmware version.";
}

TEST (DeviceInfoText, NoRecordIsTheAboutTextAlone)
{
    // A null record, or one too short to hold the fields, gives exactly the about text with
    // nothing appended.
    const auto about = DeviceInfoText::aboutText();
    EXPECT_TRUE (about.startsWith ("KelvoEdit - software for controlling Kelvo synthesizers\n\nTHIS PLUGIN DOES NO AUDIO PROCESSING\n"));
    EXPECT_TRUE (about.contains ("Version 1.0.4\n"));
    EXPECT_EQ (DeviceInfoText::build (nullptr, 0), about);
    const uint8_t shortRecord[10] {};
    EXPECT_EQ (DeviceInfoText::build (shortRecord, sizeof (shortRecord)), about);
}

TEST (DeviceInfoText, FieldsAndTheOldFirmwareNotice)
{
    // Without the block: unknown version, power cycles, then the notice.
    auto noBlock = Record().u32 (0, 0x0000ABCD).u32 (4, 0x1).u32 (8, 0x0).u32 (12, 4000000000u).text();
    EXPECT_TRUE (noBlock.startsWith ("\nSystem identifier (3 words):\n0000ABCD-1-0\nFirmware version : unknown\nPower cycles : 4000000000" + juce::String (notice)))
        << noBlock;

    // Block version 1, firmware 0x106: no patch name line, no notice.
    auto current = Record().u32 (0, 0xdeadbeef).u32 (4, 0xabc).withBlock (1, 0x00000106)
                           .chars (132, "Mar 14 2024", 11).u16 (144, 0x2a).chars (146, "Name", 5).u32 (12, 7).text();
    EXPECT_EQ (current, "\nSystem identifier (3 words):\nDEADBEEF-ABC-0\nFirmware version : 00000106\nFirmware build date : Mar 14 2024"
                        "\nUI PCB version : 002A\nPower cycles : 7");

    // Only the low 16 bits decide: 0x00010105 is old.
    EXPECT_TRUE (Record().withBlock (1, 0x00010105).text().contains (notice));
    EXPECT_FALSE (Record().withBlock (1, 0x00000107).text().contains (notice));

    // Block version 2 brings the active patch name.
    EXPECT_TRUE (Record().withBlock (2, 0x107).chars (146, "Bass 1\0junk", 11).text().contains ("\nActive patch name: Bass 1\nPower cycles : 0"));
}

TEST (DeviceInfoText, CharacterFieldsStopAtZeroAndKeepHighBytesDefined)
{
    // Fields are read byte by byte up to a zero or the given length. A byte above 0x7F becomes the
    // character of the same value, so the result is still valid UTF-8.
    struct Case { std::vector<uint8_t> bytes; juce::String expected; };
    const Case cases[] = {
        { { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K' }, "ABCDEFGHIJK" },
        { { 'A', 'B', 0, 'D', 'E' }, "AB" },
        { { 0xE9, 0x80, 0xFF, 0 }, juce::String::charToString (0xE9) + juce::String::charToString (0x80) + juce::String::charToString (0xFF) },
    };
    for (auto& c : cases)
    {
        const auto s = DeviceInfoText::fieldText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (s, c.expected);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (s.toRawUTF8(), 1000));
    }
}

TEST (BackupFiles, AcceptedSizes)
{
    using U = BackupFiles::Upload;
    struct Case { U kind; int64_t size; bool accepted; };
    // Firmware accepts 200 to 1048576 bytes, bulk exactly 3145728 and setup exactly 256. Sizes are
    // compared as full 64-bit values, so a size off by 2^32 is refused.
    const Case cases[] = {
        { U::firmware, 199, false }, { U::firmware, 200, true }, { U::firmware, 1048576, true }, { U::firmware, 1048577, false },
        { U::bulk, 3145727, false }, { U::bulk, 3145728, true }, { U::bulk, 3145729, false },
        // A size whose low 32 bits look right is still refused.
        { U::bulk, 3145728 + (int64_t (1) << 32), false }, { U::setup, 256 + (int64_t (1) << 32), false },
        { U::setup, 255, false }, { U::setup, 256, true }, { U::setup, 257, false }, { U::setup, 0, false },
    };
    for (auto& c : cases)
        EXPECT_EQ (BackupFiles::sizeAccepted (c.kind, c.size), c.accepted) << (int) c.kind << " " << c.size;
}

TEST (BackupFiles, DialogTextsAndFirmwareBytes)
{
    TempFolder t;
    const auto last = t.dir.getChildFile ("last.patch").getFullPathName();
    // The last path names a file inside the temporary folder that need not exist; only its folder
    // is used as the start.
    const auto bulk = BackupFiles::openRequest (BackupFiles::Upload::bulk, last);
    EXPECT_FALSE (bulk.save);
    EXPECT_EQ (bulk.title, "Load bulk data");
    EXPECT_EQ (bulk.filePattern, "*.dat");
    // The folder of the last file used, whatever its type; no name of another type proposed.
    EXPECT_EQ (bulk.start, t.dir);
    EXPECT_TRUE (bulk.proposedName.isEmpty());
    EXPECT_EQ (BackupFiles::openRequest (BackupFiles::Upload::firmware, t.dir.getFullPathName()).start, t.dir);
    // Nothing used yet, a path that is not absolute or a folder that is gone: the home folder.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    for (auto* path : { "", "relative/x", "/no such folder/x.mbin" })
        EXPECT_EQ (BackupFiles::openRequest (BackupFiles::Upload::firmware, path).start, home) << path;

    // saveRequest and savedSize take a number: 45 gives the setup title, pattern, name and 256
    // bytes, and 12 gives the bulk ones. 13 is no number they know, so savedSize gives 0.
    const auto setup = BackupFiles::saveRequest (45, last);
    EXPECT_TRUE (setup.save);
    EXPECT_EQ (setup.title, "Save setup data");
    EXPECT_EQ (setup.filePattern, "*.setup");
    EXPECT_EQ (setup.start, t.dir);
    EXPECT_EQ (setup.proposedName, "setup_data.setup");
    const auto bulkSave = BackupFiles::saveRequest (12, {});
    EXPECT_EQ (bulkSave.title, "Save bulk data");
    EXPECT_EQ (bulkSave.proposedName, "bulk_data.dat");
    EXPECT_EQ (bulkSave.start, home);
    EXPECT_EQ (BackupFiles::savedSize (12), 3145728);
    EXPECT_EQ (BackupFiles::savedSize (45), 256);
    EXPECT_EQ (BackupFiles::savedSize (13), 0);

    // Bytes up to 0x7F pass, and a single 0x80 at the end is enough to refuse the whole image.
    std::vector<uint8_t> firmware (300, 0x7F);
    EXPECT_TRUE (BackupFiles::firmwareBytesValid (firmware.data(), firmware.size()));
    firmware[299] = 0x80;
    EXPECT_FALSE (BackupFiles::firmwareBytesValid (firmware.data(), firmware.size()));
}

TEST (BackupFiles, AFileOfEqualBytesIsRefused)
{
    using U = BackupFiles::Upload;
    // For each kind, an image filled with one value is refused with a message that names the file,
    // what it should hold and its size in bytes.
    const struct { U kind; const char* name; size_t size; const char* holds; } table[] {
        { U::setup, "z.setup", 256, "setup data" },
        { U::bulk, "z.dat", 3145728, "bulk data" },
        { U::firmware, "z.mbin", 300, "firmware" },
    };
    for (auto& row : table)
    {
        SCOPED_TRACE (row.name);
        for (uint8_t fill : { 0x00, 0xFF, 0x2C })
        {
            std::vector<uint8_t> image (row.size, fill);
            EXPECT_EQ (BackupFiles::sameBytesRefusal (row.kind, row.name, image.data(), image.size()),
                       "\"" + juce::String (row.name) + "\" holds no " + row.holds + ": all its " + juce::String (row.size)
                           + " bytes are the same. Nothing was sent.") << (int) fill;
            // One byte that differs, first or last, is enough: nothing else in the image can be checked.
            for (size_t at : { (size_t) 0, row.size - 1 })
            {
                auto oneOff = image;
                oneOff[at] = 0x7E;
                EXPECT_TRUE (BackupFiles::sameBytesRefusal (row.kind, row.name, oneOff.data(), oneOff.size()).isEmpty()) << at;
            }
        }
    }
}
