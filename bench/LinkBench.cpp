#include "ReplyTable.h"
#include "SimCodec.h"
#include "SysExProtocol.h"
#include "SysExReceiver.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// The synthesizer's bulk reply: 3 MiB and its checksum, packed with 12-byte headers.
const std::vector<uint8_t>& bulkReply()
{
    static const std::vector<uint8_t> reply = []
    {
        std::vector<uint8_t> image (3145728);
        uint32_t seed = 7;
        for (auto& b : image)
            b = (uint8_t) ((seed = seed * 1664525u + 1013904223u) >> 24);

        const auto payload = SimCodec::withTransferCrc (image.data(), image.size());
        std::vector<uint8_t> all;
        for (auto& p : SimCodec::buildReply (sysExManufacturerId, 6, 1, 12, 0, 0, 0, payload, SimCodec::MsbFill::followingBytes))
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }();
    return reply;
}
} // namespace

// Target: under 30 ms to decode a bulk reply in place and check its length and checksum.
static void BM_DecodeAndCheckBulkReply (benchmark::State& state)
{
    const auto& reply = bulkReply();
    std::vector<uint8_t> work (reply.size());
    const auto* row = ReplyTable::find (12);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy (work.data(), reply.data(), reply.size());
        state.ResumeTiming();

        const size_t decoded = ReplyTable::decode (work.data(), work.size());
        const auto result = ReplyTable::check (*row, work.data(), decoded);
        if (result != ReplyTable::Check::ok)
            state.SkipWithError ("bulk reply did not check");
        benchmark::DoNotOptimize (result);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) reply.size());
}
BENCHMARK (BM_DecodeAndCheckBulkReply)->Unit (benchmark::kMillisecond);

// Collecting the same reply byte by byte, as the worker does while it arrives.
static void BM_ReceiveBulkReply (benchmark::State& state)
{
    const auto& reply = bulkReply();
    SysExReceiver receiver (sysExManufacturerId);

    for (auto _ : state)
    {
        for (auto b : reply)
            benchmark::DoNotOptimize (receiver.receiveByte (b));
        receiver.getCompleteBuffer().clear();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) reply.size());
}
BENCHMARK (BM_ReceiveBulkReply)->Unit (benchmark::kMillisecond);
