#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "RecordCrc.h"

#include <benchmark/benchmark.h>

#include <vector>

// A whole memory backup (3 MiB) goes through one checksum; it should take a few ms at most.
static void BM_RecordCrcBulkData (benchmark::State& state)
{
    std::vector<uint8_t> data (3u << 20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (uint8_t) (i * 131u + (i >> 9));

    for (auto _ : state)
        benchmark::DoNotOptimize (computeRecordCrc (data.data(), data.size()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) data.size());
}
BENCHMARK (BM_RecordCrcBulkData)->Unit (benchmark::kMillisecond);

// Every knob movement re-stamps the edit buffer on the worker.
static void BM_ApplyParameterRecord (benchmark::State& state)
{
    std::vector<uint8_t> patch (patchRecordSize, 0);
    stampPatchHeader (patch.data());
    uint8_t record[4] = { 24, 1, 64, 0 };

    for (auto _ : state)
    {
        record[3] = (uint8_t) ((record[3] + 1) & 0x7F);
        benchmark::DoNotOptimize (applyParameterRecord (patch.data(), record));
    }
}
BENCHMARK (BM_ApplyParameterRecord)->Unit (benchmark::kMicrosecond);
