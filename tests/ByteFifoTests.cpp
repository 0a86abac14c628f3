/*
 * Checks a fixed-size byte ring and the MIDI splitting that reads from it. A FIFO of size N holds
 * at most N-1 bytes, refuses any write that does not fit whole, and wraps writes past its end.
 * readRecords hands back whole records in order and returns the bytes it copied. midiMessageLength
 * measures the first complete message at the start of a buffer, or 0 when none is complete.
 * forEachMidiMessage walks a buffer with it, passing each message to a callback and returning how
 * many bytes it consumed before it stopped.
 */
#include "ByteFifo.h"
#include "MidiMessageLength.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// The buffer is sized to the largest possible fill, getSize() - 1, and filled with 0xEE. It is
// then trimmed to the count readRecords reports.
std::vector<uint8_t> drainAll (ByteFifo& fifo, int recordSize)
{
    std::vector<uint8_t> scratch ((size_t) fifo.getSize() - 1, 0xEE);
    const int n = fifo.readRecords (scratch.data(), recordSize);
    scratch.resize ((size_t) n);
    return scratch;
}

std::vector<uint8_t> sequence (int n, uint8_t start)
{
    std::vector<uint8_t> v ((size_t) n);
    std::iota (v.begin(), v.end(), start);
    return v;
}
} // namespace

TEST (ByteFifo, CapacityIsOneLessThanSizeForEveryUnit)
{
    struct Case { int unit; int accepted; };
    // A size of 1024 holds 1023 bytes: 255 units of 4 (1020 bytes), 341 of 3 (1023), one of 1023,
    // or 1023 of 1.
    for (auto c : { Case { 4, 255 }, Case { 3, 341 }, Case { 1023, 1 }, Case { 1, 1023 } })
    {
        ByteFifo fifo (1024);
        const auto unit = sequence (c.unit, 0);
        int accepted = 0;
        while (fifo.write (unit.data(), c.unit))
            ++accepted;

        EXPECT_EQ (accepted, c.accepted) << "unit " << c.unit;
        EXPECT_EQ (fifo.getNumReady(), c.accepted * c.unit);
    }

    ByteFifo fifo (1024);
    const auto big = sequence (1024, 0);
    EXPECT_FALSE (fifo.write (big.data(), 1024));
    EXPECT_FALSE (fifo.hasData());
}

TEST (ByteFifo, RefusedWriteChangesNothingEvenWhenPartOfItWouldFit)
{
    // A size of 16 holds 15; after 12 bytes only 3 are free, so the 4-byte write is refused whole.
    ByteFifo fifo (16);
    const auto first = sequence (12, 1);
    ASSERT_TRUE (fifo.write (first.data(), 12));

    const auto tooMuch = sequence (4, 100); // 3 bytes free
    EXPECT_FALSE (fifo.write (tooMuch.data(), 4));
    EXPECT_EQ (fifo.getNumReady(), 12);
    EXPECT_EQ (drainAll (fifo, 1), first);
}

TEST (ByteFifo, WriteAcrossTheEndReadsBackInOrder)
{
    // Move both positions to 13 of 16, then write 10 bytes: 3 at the end, 7 from the start.
    for (int recordSize : { 1, 5, 10 })
    {
        ByteFifo fifo (16);
        const auto filler = sequence (13, 0);
        ASSERT_TRUE (fifo.write (filler.data(), 13));
        ASSERT_EQ ((int) drainAll (fifo, 1).size(), 13);

        const auto wrapped = sequence (10, 50);
        ASSERT_TRUE (fifo.write (wrapped.data(), 10));
        EXPECT_EQ (drainAll (fifo, recordSize), wrapped) << "record size " << recordSize;
        EXPECT_FALSE (fifo.hasData());
    }
}

TEST (ByteFifo, OneDrainTakesEveryWaitingRecordInOrder)
{
    // 255 records of 4 bytes (1020) is the most a 1024-byte ring can take.
    for (int count : { 1, 2, 3, 4, 5, 255 })
    {
        ByteFifo fifo (1024);
        std::vector<uint8_t> expected;
        for (int i = 0; i < count; ++i)
        {
            const uint8_t record[4] = { (uint8_t) i, (uint8_t) (i + 1), (uint8_t) (i * 3), 0x7F };
            ASSERT_TRUE (fifo.write (record, 4));
            expected.insert (expected.end(), record, record + 4);
        }

        EXPECT_EQ (drainAll (fifo, 4), expected) << count << " records";
        EXPECT_FALSE (fifo.hasData());
    }
}

TEST (ByteFifo, ReadRecordsReturnsTheBytesItCopied)
{
    // Writers put whole records in, so a partial record only shows up when a writer breaks
    // that rule. The count must then still be what was copied, never what was ready: a
    // reader that trusted "bytes ready" would walk a record it never received.
    ByteFifo fifo (64);
    const auto five = sequence (5, 10);
    ASSERT_TRUE (fifo.write (five.data(), 5));

    std::vector<uint8_t> scratch (63, 0xEE);
    // With 5 bytes ready and records of 4, one record is copied, scratch[4] stays 0xEE and one
    // byte remains.
    EXPECT_EQ (fifo.readRecords (scratch.data(), 4), 4);
    EXPECT_EQ (scratch[4], 0xEE);
    EXPECT_EQ (fifo.getNumReady(), 1);

    ByteFifo empty (64);
    EXPECT_EQ (empty.readRecords (scratch.data(), 4), 0);
    // An empty FIFO copies nothing, so scratch[0] still holds 10 from the previous read.
    EXPECT_EQ (scratch[0], 10);
}

TEST (ByteFifo, ReadTakesAtMostWhatIsReady)
{
    ByteFifo fifo (32);
    const auto data = sequence (6, 0);
    ASSERT_TRUE (fifo.write (data.data(), 6));

    uint8_t out[16] = {};
    EXPECT_EQ (fifo.read (out, 4), 4);
    // Asking for 16 with 2 ready returns 2; read takes what there is, unlike write.
    EXPECT_EQ (fifo.read (out + 4, 16), 2);
    EXPECT_EQ (std::vector<uint8_t> (out, out + 6), data);
    EXPECT_EQ (fifo.read (out, 4), 0);
}

// ---------------------------------------------------------------------------------------------
TEST (MidiMessageLength, LengthFromTheStatusByte)
{
    struct Case { std::vector<uint8_t> bytes; int length; };
    // A lone 0xF7 and real-time bytes such as 0xF8 count as one-byte messages, and a SysEx counts
    // through its closing 0xF7 and no further. A data byte at the start gives 0, so running status
    // is not followed.
    const Case cases[] = {
        { { 0x90, 0x3C, 0x64 }, 3 },
        { { 0x80, 0x3C, 0x00 }, 3 },
        { { 0xA1, 0x01, 0x02 }, 3 },
        { { 0xB0, 0x63, 0x00, 0xB0 }, 3 },
        { { 0xC0, 0x05 }, 2 },
        { { 0xD3, 0x40 }, 2 },
        { { 0xE0, 0x00, 0x40 }, 3 },
        { { 0xF1, 0x10 }, 2 },
        { { 0xF2, 0x01, 0x02 }, 3 },
        { { 0xF3, 0x04 }, 2 },
        { { 0xF6 }, 1 },
        { { 0xF8, 0x90 }, 1 },
        { { 0xFE }, 1 },
        { { 0xF7 }, 1 },
        { { 0xF0, 0x01, 0x02, 0xF7, 0x90 }, 4 },
        { { 0xF0, 0xF7 }, 2 },
        // no message
        { { 0x3C, 0x64 }, 0 },             // data byte where a status belongs
        { { 0x90, 0x3C }, 0 },             // cut short
        { { 0x90, 0x3C, 0x90 }, 0 },       // status byte where data belongs
        { { 0xF0, 0x01, 0x02 }, 0 },       // SysEx without its end
        { {}, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (midiMessageLength (c.bytes.data(), (int) c.bytes.size()), c.length)
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
}

TEST (MidiMessageLength, DrainHandsOnWholeMessagesAndDropsTheRestAtDamage)
{
    std::vector<uint8_t> sysEx { 0xF0, 0x00, 0x21, 0x22, 0x06, 0x01, 0x00, 0x14, 0x00, 0xF7 };
    std::vector<uint8_t> batch { 0x90, 0x3C, 0x64 };
    batch.insert (batch.end(), sysEx.begin(), sysEx.end());
    batch.insert (batch.end(), { 0xC0, 0x05, 0xF8 });

    std::vector<std::vector<uint8_t>> seen;
    const auto collect = [&] (const uint8_t* m, int n) { seen.emplace_back (m, m + n); };

    // The return value is the bytes consumed: 3 + 10 + 2 + 1 = 16, the whole batch.
    EXPECT_EQ (forEachMidiMessage (batch.data(), (int) batch.size(), collect), (int) batch.size());
    ASSERT_EQ (seen.size(), 4u);
    EXPECT_EQ (seen[1], sysEx);
    EXPECT_EQ (seen[3], std::vector<uint8_t> { 0xF8 });

    // Through a real FIFO, the way the worker drains it.
    ByteFifo fifo (1024);
    ASSERT_TRUE (fifo.write (batch.data(), (int) batch.size()));
    const auto drained = drainAll (fifo, 1);
    seen.clear();
    forEachMidiMessage (drained.data(), (int) drained.size(), collect);
    EXPECT_EQ (seen.size(), 4u);

    // A stray data byte after the first message: the first is handed on, the rest dropped.
    std::vector<uint8_t> damaged { 0x90, 0x3C, 0x64, 0x12, 0x80, 0x3C, 0x00 };
    seen.clear();
    // The note-on's 3 bytes are consumed, then the stray 0x12 stops the walk, so one message is
    // seen.
    EXPECT_EQ (forEachMidiMessage (damaged.data(), (int) damaged.size(), collect), 3);
    EXPECT_EQ (seen.size(), 1u);

    // An unterminated SysEx hands on nothing from its start on.
    std::vector<uint8_t> open { 0xC0, 0x01, 0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64 };
    seen.clear();
    // The program change consumes 2 bytes; the SysEx starting at byte 2 never ends, so the walk
    // stops there.
    EXPECT_EQ (forEachMidiMessage (open.data(), (int) open.size(), collect), 2);
}
