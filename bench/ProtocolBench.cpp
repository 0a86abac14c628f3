/*
 * Times the bulk SysEx paths with Google Benchmark: packing a bulk image into upload transfers,
 * checksumming it with computeRecordCrc, and decoding a bulk reply in place. All three start from
 * the same seeded pseudo-random image, so every run sees identical bytes. The reply for the
 * decoding case is made by packing the image and then rewriting each packet's header to the
 * 12-byte form. Each benchmark reports throughput as bulkImageSize bytes per iteration.
 */
#include "SysExCodec.h"
#include "RecordCrc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
std::vector<uint8_t> bulkImage()
{
    std::vector<uint8_t> image (bulkImageSize);
    // The fixed seed 1 makes the image the same in every run and every benchmark; each byte is the
    // low 8 bits of one mt19937 draw.
    std::mt19937 rng (1);
    for (auto& b : image)
        b = (uint8_t) rng();
    return image;
}

// A bulk reply as the synthesizer sends it: every packet with a 12-byte header.
std::vector<uint8_t> bulkReply (const std::vector<uint8_t>& image)
{
    // Sized by packedSysExSize first, then cut down to the length packSysExData reports having
    // written.
    std::vector<uint8_t> stream (packedSysExSize (image.size()));
    stream.resize (packSysExData (stream.data(), image.data(), image.size(),
                                  (uint8_t) SysExCommand::bulkData, 0, 0, 0, 6, 1));

    std::vector<uint8_t> reply;
    // The extra twentieth leaves room for the three bytes that each 9-byte-header packet gains
    // below.
    reply.reserve (stream.size() + stream.size() / 20);
    size_t start = 0;
    for (size_t i = 0; i < stream.size(); ++i)
    {
        if (stream[i] != sysExEnd)
            continue;
        // Each packet ends at a sysExEnd byte, and byte 8 from its start holds its letter: first
        // and only packets already carry a 12-byte header, the rest a 9-byte one.
        const uint8_t letter = stream[start + 8];
        const size_t body = (letter == sysExLetterFirst || letter == sysExLetterOnly) ? 12 : 9;
        // The first 9 bytes are kept and three zeros follow, so every packet leaves with a 12-byte
        // header. A 12-byte header has its bytes 9..11 zeroed; a 9-byte one grows by three, so a
        // 100-byte middle packet becomes 103 bytes.
        reply.insert (reply.end(), stream.begin() + (long) start, stream.begin() + (long) start + 9);
        reply.insert (reply.end(), { 0, 0, 0 });
        reply.insert (reply.end(), stream.begin() + (long) (start + body), stream.begin() + (long) i + 1);
        start = i + 1;
    }
    return reply;
}
} // namespace

// The eight transfers of a bulk upload, each packed into the same work buffer.
static void BM_PackBulkUpload (benchmark::State& state)
{
    const auto image = bulkImage();
    std::vector<uint8_t> work (2 * bulkChunkSize);

    for (auto _ : state)
    {
        size_t total = 0;
        for (size_t i = 0; i < bulkChunkCount; ++i)
        {
            // The chunk's first sector goes out as two 7-bit bytes: sector 200 is sent as 1 and
            // 72.
            const size_t sector = i * bulkSectorsPerChunk;
            // Every chunk overwrites the same work buffer; the packed lengths are summed so the
            // result counts as used.
            total += packSysExData (work.data(), image.data() + i * bulkChunkSize, bulkChunkSize,
                                    (uint8_t) SysExCommand::bulkUpload,
                                    (uint8_t) (sector >> 7), (uint8_t) (sector & 0x7F),
                                    (uint8_t) bulkSectorsPerChunk, 6, 1);
            benchmark::DoNotOptimize (work.data());
        }
        benchmark::DoNotOptimize (total);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bulkImageSize);
}
BENCHMARK (BM_PackBulkUpload)->Unit (benchmark::kMillisecond);

// The closing checksum's share of the upload above: it runs over every data byte once.
static void BM_BulkChecksum (benchmark::State& state)
{
    const auto image = bulkImage();
    for (auto _ : state)
        for (size_t i = 0; i < bulkChunkCount; ++i)
            benchmark::DoNotOptimize (computeRecordCrc (image.data() + i * bulkChunkSize, bulkChunkSize));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bulkImageSize);
}
BENCHMARK (BM_BulkChecksum)->Unit (benchmark::kMillisecond);

// Decoding a bulk reply in place; the copy back into the work area is timed apart.
static void BM_UnpackBulkReply (benchmark::State& state)
{
    const auto reply = bulkReply (bulkImage());
    std::vector<uint8_t> work (reply.size());

    for (auto _ : state)
    {
        // Decoding overwrites the reply in place, so each iteration restores it from the untouched
        // copy with the timer paused.
        state.PauseTiming();
        std::memcpy (work.data(), reply.data(), reply.size());
        state.ResumeTiming();

        const size_t decoded = unpackSysExData (work.data(), work.size());
        benchmark::DoNotOptimize (decoded);
        // A correct decode yields the image plus sysExChecksumSize bytes; any other length stops
        // the benchmark with an error instead of reporting a time.
        if (decoded != bulkImageSize + sysExChecksumSize)
            state.SkipWithError ("bulk reply decoded to the wrong length");
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bulkImageSize);
}
BENCHMARK (BM_UnpackBulkReply)->Unit (benchmark::kMillisecond);
