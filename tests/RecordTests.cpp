/*
 * Checks the record layer: the checksum, the headers of patches, patterns and sequences, the
 * 16-byte name field and the factory banks. A record starts with a four-byte magic at offset 0
 * and, at offset 4, a 32-bit checksum over everything from byte 8 to the end; the name takes the
 * 16 bytes from offset 8. The checksum is compared against a slow reference that reverses each
 * four-byte word before running the byte-wise computeCrc. Names are read and written as printable,
 * space-padded ASCII, and every factory patch must be valid, named and unique.
 */
#include "FactoryBank.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// A fixed seed, so each test sees the same bytes on every run.
std::vector<uint8_t> randomBytes (size_t length, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::vector<uint8_t> data (length);
    for (auto& b : data)
        b = (uint8_t) rng();
    return data;
}

// Word-reverse, then the plain byte-wise checksum: the definition, independent of how
// computeRecordCrc gets there.
uint32_t referenceRecordCrc (const uint8_t* data, size_t length)
{
    // Works on a copy, so the caller's data is not reversed.
    std::vector<uint8_t> reversed (data, data + length);
    // Only whole four-byte words are reversed and any trailing one to three bytes stay in order;
    // with length 6, bytes 0..3 are reversed and bytes 4 and 5 are kept.
    for (size_t i = 0; i + 4 <= length; i += 4)
        std::reverse (reversed.begin() + (long) i, reversed.begin() + (long) i + 4);
    return computeCrc (reversed.data(), length);
}

// The 16 name bytes as stored, with no cleanup, for comparing against readPatchName or an expected
// text.
std::string nameBytes (const uint8_t* record)
{
    return std::string (reinterpret_cast<const char*> (record + recordNameOffset), recordNameLength);
}
} // namespace

TEST (RecordCrc, PublishedCheckValues)
{
    // Fixed expected values for the plain checksum, the record checksum of one word, and the
    // record checksum of empty input, which must be all ones.
    EXPECT_EQ (computeCrc (reinterpret_cast<const uint8_t*> ("123456789"), 9), 0x0376E6E7u);
    EXPECT_EQ (computeRecordCrc (reinterpret_cast<const uint8_t*> ("abcd"), 4), 0xA62F1C36u);
    EXPECT_EQ (computeRecordCrc (nullptr, 0), 0xFFFFFFFFu);
}

TEST (RecordCrc, MatchesWordReversedDefinitionForEveryLength)
{
    // Odd and even word counts exercise both the eight-byte steps and the last single word.
    const auto data = randomBytes (4096 + 8, 7);
    // A length of 4100 runs past the 4096 patch size into the eight extra bytes of data.
    for (size_t length : { 4u, 8u, 12u, 16u, 60u, 64u, 4088u, 4096u, 4100u })
        EXPECT_EQ (computeRecordCrc (data.data(), length), referenceRecordCrc (data.data(), length)) << length;

    // A record's checksum starts at byte 8 of a buffer, so unaligned starts must work too.
    EXPECT_EQ (computeRecordCrc (data.data() + 1, 4088), referenceRecordCrc (data.data() + 1, 4088));

    // computePatchCrc takes 4088 bytes of scratch and a whole patch, and its result must equal the
    // record checksum over the patch from byte 8 on.
    std::array<uint8_t, 4088> scratch {};
    EXPECT_EQ (computePatchCrc (scratch.data(), data.data()), referenceRecordCrc (data.data() + 8, 4088));
}

TEST (PatchRecordHeader, StampedPatchIsValidAndEveryCoveredByteCounts)
{
    auto patch = randomBytes (patchRecordSize, 11);
    stampPatchHeader (patch.data());

    EXPECT_EQ (std::memcmp (patch.data(), "kpa5", 4), 0);
    // The checksum at offset 4 covers the 4088 bytes from 8 to the end of the 4096-byte patch.
    EXPECT_EQ (readU32At (patch.data(), 4), computeRecordCrc (patch.data() + 8, 4088));
    ASSERT_TRUE (isValidPatchRecord (patch.data()));

    // The offsets cover the magic, the checksum itself, the start and end of the name, the byte
    // just after the name, and the body; one flipped bit at any of them must make the patch
    // invalid.
    for (size_t offset : { 0u, 3u, 4u, 7u, 8u, 23u, 24u, 2047u, 4095u })
    {
        auto damaged = patch;
        damaged[offset] ^= 0x01;
        EXPECT_FALSE (isValidPatchRecord (damaged.data())) << offset;
    }

    // A different magic is refused even with a matching checksum, and so is a null pointer.
    auto otherMagic = patch;
    std::memcpy (otherMagic.data(), "kpa4", 4);
    EXPECT_FALSE (isValidPatchRecord (otherMagic.data()));
    EXPECT_FALSE (isValidPatchRecord (nullptr));
}

TEST (PatchRecordHeader, PatternsAndSequencesUseTheirOwnMagicAndSize)
{
    struct Case { RecordKind kind; size_t size; std::array<uint8_t, 4> magic; };
    // The size and magic of each kind; the pattern and sequence magics are raw bytes.
    const Case cases[] = {
        { RecordKind::patch,    4096,  { 'k', 'p', 'a', '5' } },
        { RecordKind::pattern,  2048,  { 0x21, 0x93, 0x55, 0xF3 } },
        { RecordKind::sequence, 53248, { 0x12, 0x93, 0x09, 0xFE } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        EXPECT_EQ (recordSize (c.kind), c.size);

        auto record = randomBytes (c.size, (uint32_t) c.size);
        stampRecordHeader (c.kind, record.data());
        EXPECT_TRUE (std::equal (c.magic.begin(), c.magic.end(), record.begin()));
        EXPECT_EQ (readU32At (record.data(), 4), computeRecordCrc (record.data() + 8, c.size - 8));
        EXPECT_TRUE (isValidRecord (c.kind, record.data(), c.size));

        // A length four bytes short fails with the bytes unchanged, so the size is checked against
        // the kind.
        EXPECT_FALSE (isValidRecord (c.kind, record.data(), c.size - 4));
        // Flipping the top bit of the last byte shows that the checksum reaches the final byte.
        record[c.size - 1] ^= 0x80;
        EXPECT_FALSE (isValidRecord (c.kind, record.data(), c.size));
    }

    // A pattern's header is not a sequence's, even over the first 2048 bytes of one.
    auto pattern = randomBytes (patternRecordSize, 5);
    stampRecordHeader (RecordKind::pattern, pattern.data());
    // A stamped pattern is refused when read as a patch.
    EXPECT_FALSE (isValidRecord (RecordKind::patch, pattern.data(), patternRecordSize));
}

TEST (PatchName, ReadTurnsUnprintableBytesIntoSpaces)
{
    std::vector<uint8_t> record (patchRecordSize, 0);
    // The bytes 0x00 and 0x7F and both bytes of a two-byte UTF-8 letter each become one space, so
    // the name stays 16 characters.
    std::memcpy (record.data() + 8, "Ab\x00" "cd\x7F" "e\xC3\xB6" "fghijkl", 16);
    EXPECT_EQ (readPatchName (record.data()), "Ab cd e  fghijkl");

    // Trailing spaces are kept as stored.
    std::memcpy (record.data() + 8, "Bass            ", 16);
    EXPECT_EQ (readPatchName (record.data()), "Bass            ");
}

TEST (PatchName, TextsAreStoredAsSpacePaddedAscii)
{
    struct Case { const char* text; const char* stored; };
    // Text past 16 bytes is cut, each byte of a non-ASCII character becomes a space, and a
    // character that would not fit whole is dropped and the rest padded, along with anything after
    // it.
    const Case cases[] = {
        { "Lead", "Lead            " },
        { "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP" },
        { "ab\xC3\xB6\xC3\x9F" "c", "ab    c         " },           // ö and ß: two bytes each
        { "ABCDEFGHIJKLMNO\xC3\xB6", "ABCDEFGHIJKLMNO " },           // does not fit whole
        { "ABCDEFGHIJKLMN\xE2\x82\xAC" "x", "ABCDEFGHIJKLMN  " },       // three-byte sign cut off
        { "Tab\there\n", "Tab here        " },
        { "", "                " },
        { "ab\xC3", "ab              " },                              // text ends inside a character
    };

    for (const auto& c : cases)
    {
        // Filled with 0xAA, so the checks on bytes 7 and 24 show that setPatchName writes only
        // offsets 8..23.
        std::vector<uint8_t> record (patchRecordSize, 0xAA);
        setPatchName (c.text, record.data());
        EXPECT_EQ (nameBytes (record.data()), c.stored) << c.text;
        EXPECT_EQ (record[7], 0xAA);
        EXPECT_EQ (record[24], 0xAA);
    }
}

TEST (PatchName, CharsFormEndsRightAfterTheCopiedBytes)
{
    // Room for 16 name bytes plus a closing zero.
    char out[17];

    // Unlike setPatchName, this copies multi-byte UTF-8 unchanged: the four bytes of ö and ß plus
    // twelve letters fill 16 bytes, and out[16] is zero.
    toPatchNameChars ("\xC3\xB6\xC3\x9F" "abcdefghijklmnopq", out);
    EXPECT_EQ (std::string (out, 17), std::string ("\xC3\xB6\xC3\x9F" "abcdefghijkl", 16) + '\0');

    // A short text gets a zero right after its bytes, then spaces up to 16 and a closing zero.
    toPatchNameChars ("Pad", out);
    EXPECT_EQ (std::string (out, 17), std::string ("Pad\0            ", 16) + '\0');

    std::vector<uint8_t> record (patchRecordSize, 0);
    toPatchNameChars ("Pad", out);
    // The zero after Pad turns into a space like the padding, giving Pad and thirteen spaces.
    writePatchName (out, record.data());
    EXPECT_EQ (nameBytes (record.data()), "Pad             ");

    // Control bytes and bytes from 0x80 up each become one space.
    const char raw[17] = "A\x01" "B\x7F" "C\x80" "DEFGHIJKLM";
    writePatchName (raw, record.data());
    EXPECT_EQ (nameBytes (record.data()), "A B C DEFGHIJKLM");

    // A zero inside does not end the name: it becomes a space and the letters after it are kept.
    const char early[17] = "AB\0CDEFGHIJKLMN";
    writePatchName (early, record.data());
    EXPECT_EQ (nameBytes (record.data()), "AB CDEFGHIJKLMN ");
}

TEST (PatchName, PatternAndSequenceNamesUseTheSameField)
{
    std::vector<uint8_t> sequence (sequenceRecordSize, 0);
    setPatchName ("Groove 7", sequence.data());
    // The name is set before stamping, because the checksum covers the name bytes.
    stampRecordHeader (RecordKind::sequence, sequence.data());

    // Sequences read their name from the same offset that patches use.
    EXPECT_EQ (readPatchName (sequence.data()), "Groove 7        ");
    EXPECT_TRUE (isValidRecord (RecordKind::sequence, sequence.data(), sequence.size()));
}

TEST (FactoryBank, EveryPatchIsValidAndNamed)
{
    std::set<std::string> names;

    // The unique-name count below needs numBanks times patchesPerBank to be 200.
    for (int bank = 0; bank < FactoryBank::numBanks; ++bank)
    {
        ASSERT_NE (FactoryBank::getBank (bank), nullptr);

        for (int index = 0; index < FactoryBank::patchesPerBank; ++index)
        {
            const uint8_t* patch = FactoryBank::getPatch (bank, index);
            ASSERT_NE (patch, nullptr);
            // Patches lie back to back in their bank, patchRecordSize apart.
            EXPECT_EQ (patch, FactoryBank::getBank (bank) + (size_t) index * patchRecordSize);
            EXPECT_TRUE (isValidPatchRecord (patch)) << bank << "/" << index;

            const std::string name = readPatchName (patch);
            // The stored bytes equal the cleaned-up name only if none of them was unprintable.
            EXPECT_EQ (nameBytes (patch), name) << "name field holds unprintable bytes";
            EXPECT_NE (name[0], ' ') << bank << "/" << index;
            names.insert (name);
        }
    }

    // 200 distinct names, so no two factory patches share one.
    EXPECT_EQ (names.size(), 200u);
    EXPECT_EQ (readPatchName (FactoryBank::getPatch (0, 0)), "Init Patch      ");
}

TEST (FactoryBank, OutOfRangeGivesNothing)
{
    // A negative or too-large bank or index gives null; bank 4 and index 50 are each one past the
    // end.
    EXPECT_EQ (FactoryBank::getPatch (-1, 0), nullptr);
    EXPECT_EQ (FactoryBank::getPatch (4, 0), nullptr);
    EXPECT_EQ (FactoryBank::getPatch (0, -1), nullptr);
    EXPECT_EQ (FactoryBank::getPatch (0, 50), nullptr);
    EXPECT_EQ (FactoryBank::getBank (4), nullptr);
}
