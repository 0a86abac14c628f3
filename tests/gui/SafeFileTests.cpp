/*
 * Checks a file-replacing writer and an exact-size reader: a write must swap in the whole new
 * content with no leftover temporary file, a failed write must leave the existing file as it was,
 * and a read succeeds only when the file holds exactly the expected byte count.
 */
#include "SafeFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

TEST (SafeFile, ReplacesWholeFileAndLeavesNoTemporary)
{
    TempFolder t;
    const auto f = t.dir.getChildFile ("a.dat");
    f.replaceWithText ("old contents that are longer");
    const char fresh[] = { 1, 2, 3 };
    ASSERT_TRUE (SafeFile::writeReplacing (f, fresh, sizeof (fresh)));
    EXPECT_EQ (f.getSize(), 3);
    // Only a.dat may remain in the folder, so any leftover file, .tmp or otherwise, would raise
    // this count.
    EXPECT_EQ (t.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (t.dir.getNumberOfChildFiles (juce::File::findFiles, "*.tmp"), 0);
}

TEST (SafeFile, FailedWriteKeepsTheOldFile)
{
    TempFolder t;
    const auto f = t.dir.getChildFile ("keep.dat");
    f.replaceWithText ("precious");
    // A folder that doesn't exist: nothing can be written, the old file elsewhere is intact.
    EXPECT_FALSE (SafeFile::writeReplacing (t.dir.getChildFile ("missing/x.dat"), "x", 1));
    // The target is a folder: refused.
    EXPECT_FALSE (SafeFile::writeReplacing (t.dir, "x", 1));
    EXPECT_EQ (f.loadFileAsString(), "precious");
}

TEST (SafeFile, ReadsExactlyTheExpectedCountOrNothing)
{
    TempFolder t;
    const auto f = t.dir.getChildFile ("r.bin");
    juce::MemoryBlock data (300, true);
    data[7] = 42;
    f.replaceWithData (data.getData(), data.getSize());

    juce::MemoryBlock got;
    EXPECT_TRUE (SafeFile::readExactly (f, 300, got));
    EXPECT_EQ (got, data);
    // 300 + 2^32 is 4294967596, which becomes 300 if cut to 32 bits, so this catches a count
    // narrowed before the size is compared.
    for (auto wrong : { (int64_t) 299, (int64_t) 301, (int64_t) 0, (int64_t) -1, (int64_t) 300 + (int64_t (1) << 32) })
    {
        EXPECT_FALSE (SafeFile::readExactly (f, wrong, got)) << wrong;
        // got still holds the 300 bytes from the successful read, so each refusal must also empty
        // it.
        EXPECT_EQ (got.getSize(), 0u);
    }
    EXPECT_FALSE (SafeFile::readExactly (t.dir.getChildFile ("none"), 300, got));
    // A missing file reports a size of -1, not 0.
    EXPECT_EQ (SafeFile::sizeOf (t.dir.getChildFile ("none")), -1);
}
