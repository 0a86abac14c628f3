/*
 * Checks the librarian's file layer against a fixed table of its six formats: one single and one
 * bank format for each of patches, patterns and sequences. The first test reads each format's
 * texts and byte size back through formatFor. The proposed-name test runs stems through
 * defaultStem and proposedFileName. The last two save and load real files in a temporary folder.
 * Loading succeeds only at a format's exact size; any other size, and a missing file, gives
 * wrongSize.
 */
#include "LibrarianFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using M = LibrarianMode;
// Expected values for each format, shared by the metadata test and the round-trip test; size is
// the only length load accepts for that format.
const struct { M mode; bool bank; const char *extension, *description, *title, *error; int64_t size; } formats[] {
    { M::patches, false, ".patch", "Patch file", "patch", "Patch file size error", 4096 },
    { M::patches, true, ".bpatch", "Bank of patches file", "patch bank", "Patch bank file size error", 204800 },
    { M::patterns, false, ".patt", "Pattern file", "pattern", "Pattern file size error", 2048 },
    { M::patterns, true, ".bpatt", "Bank of patterns file", "pattern bank", "Pattern bank file size error", 16384 },
    { M::sequences, false, ".seq", "Sequence file", "sequence", "Sequence file size error", 53248 },
    { M::sequences, true, ".bseq", "Bank of sequences file", "sequence bank", "Sequence bank file size error", 425984 },
};
} // namespace

TEST (LibrarianFiles, SixFormatsWithTheirSizesAndTexts)
{
    for (auto& row : formats)
    {
        const auto& f = LibrarianFiles::formatFor (row.mode, row.bank);
        EXPECT_STREQ (f.extension, row.extension);
        EXPECT_STREQ (f.description, row.description);
        EXPECT_STREQ (f.titleWord, row.title);
        EXPECT_STREQ (f.sizeError, row.error);
        EXPECT_EQ (f.size, row.size);
    }
}

TEST (LibrarianFiles, ProposedNamesAreLegalFileNames)
{
    const auto& patch = LibrarianFiles::formatFor (M::patches, false);
    const auto& bank = LibrarianFiles::formatFor (M::patches, true);
    // An empty or dots-only stem falls back to the title word, with spaces turned to underscores
    // ("sequence bank" becomes sequence_bank). A bank's default stem is bank_ plus its number and
    // ignores the name. A reserved device name gets an underscore after it, even with a trailing
    // space or its own extension; COM0 and CONSOLE are not devices.
    const struct { juce::String stem; const LibrarianFiles::Format& format; const char* proposed; } table[] {
        { LibrarianFiles::defaultStem (true, 3, "ignored"), bank, "bank_3.bpatch" },
        { LibrarianFiles::defaultStem (false, 3, "  Warm Pad  "), patch, "Warm Pad.patch" },
        { "Bass/Lead: 2?", patch, "BassLead 2.patch" },
        { "..\\..\\etc", patch, "etc.patch" },
        { "..", patch, "patch.patch" },
        { LibrarianFiles::defaultStem (false, 0, " "), patch, "patch.patch" },        // an empty slot
        { juce::String ("Tab\there"), patch, "Tabhere.patch" },
        { "", LibrarianFiles::formatFor (M::sequences, true), "sequence_bank.bseq" },
        // Device names, in any case and with or without an extension of their own.
        { "CON", patch, "CON_.patch" },
        { "nul", patch, "nul_.patch" },
        { "Aux.mid", patch, "Aux_.mid.patch" },
        { "prn ", patch, "prn_.patch" },
        { "com1", patch, "com1_.patch" },
        { "LPT9.x", patch, "LPT9_.x.patch" },
        { "COM0", patch, "COM0.patch" },      // no device: left as it is
        { "CONSOLE", patch, "CONSOLE.patch" },
        { "Console", patch, "Console.patch" },
    };
    for (auto& row : table)
        EXPECT_EQ (LibrarianFiles::proposedFileName (row.stem, row.format), row.proposed) << row.stem;
}

TEST (LibrarianFiles, EveryFormatRoundTripsAndRefusesOtherSizes)
{
    TempFolder t;
    for (auto& row : formats)
    {
        SCOPED_TRACE (row.extension);
        const auto& f = LibrarianFiles::formatFor (row.mode, row.bank);
        std::vector<uint8_t> data ((size_t) row.size);
        // The cast keeps only the size's low byte. Every size here is a multiple of 256, so each
        // file counts 0, 1, …, 255 and starts again, and a shifted or truncated copy would fail
        // the memcmp.
        std::iota (data.begin(), data.end(), (uint8_t) row.size);

        const auto file = t.dir.getChildFile (juce::String ("x") + row.extension);
        ASSERT_TRUE (LibrarianFiles::save (file, data.data(), data.size()));

        juce::MemoryBlock back;
        ASSERT_EQ (LibrarianFiles::load (file, f, back), LibrarianFiles::LoadResult::loaded);
        ASSERT_EQ (back.getSize(), data.size());
        EXPECT_EQ (std::memcmp (back.getData(), data.data(), data.size()), 0);

        // One byte short, one byte long, and another kind's exact size are all refused.
        for (int64_t size : { row.size - 1, row.size + 1, row.size == 4096 ? (int64_t) 2048 : (int64_t) 4096 })
        {
            const auto wrong = t.dir.getChildFile ("wrong" + juce::String (size) + row.extension);
            // Short files are written short; the long case writes the full size, then appends one
            // byte. For a patch the sizes tried are 4095, 4097 and 2048, the pattern size.
            ASSERT_TRUE (LibrarianFiles::save (wrong, data.data(), (size_t) juce::jmin<int64_t> (size, row.size)));
            if (size > row.size)
                wrong.appendData ("!", 1);
            EXPECT_EQ (LibrarianFiles::load (wrong, f, back), LibrarianFiles::LoadResult::wrongSize) << size;
            // back still holds the earlier good load here, so this shows that a refused load
            // empties it.
            EXPECT_EQ (back.getSize(), 0u);
        }
    }
}

TEST (LibrarianFiles, MissingAndUnwritableFiles)
{
    TempFolder t;
    const auto& f = LibrarianFiles::formatFor (M::patterns, false);
    juce::MemoryBlock back;
    // A missing file gives the same result as one of the wrong size.
    EXPECT_EQ (LibrarianFiles::load (t.dir.getChildFile ("none.patt"), f, back), LibrarianFiles::LoadResult::wrongSize);

    // A save into a folder that is not there fails and reports it.
    std::vector<uint8_t> data (2048, 7);
    EXPECT_FALSE (LibrarianFiles::save (t.dir.getChildFile ("gone/x.patt"), data.data(), data.size()));
}
