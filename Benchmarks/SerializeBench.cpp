// Read throughput of the binary reader on a large array-heavy record, beside memcpy of the same
// bytes in the same run. The reader runs over a byte array in 256-byte blocks (object copies)
// and over a table of 102400-byte blocks (a serialized file decompressed into memory).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/Testing/SerializeTestRecord.h"
#include "Runtime/Core/Serialize/TransferUtility.h"

namespace
{
// About 26 MB: mostly plain arrays, with some thousands of records and strings among them.
const dynamic_array<UInt8>& LargeRecordBytes()
{
    static dynamic_array<UInt8> bytes = [] {
        SerializeTestRecord record;
        record.m_Name = "large record";
        for (int i = 0; i < 1000000; ++i)
            record.m_Ints.push_back(i * 3);
        for (int i = 0; i < 4000000; ++i)
            record.m_Floats.push_back(i * 0.25f);
        for (int i = 0; i < 50000; ++i)
            record.m_Points.push_back({float(i), float(i + 1), float(i + 2)});
        for (int i = 0; i < 5000; ++i)
            record.m_Names.push_back("name number " + std::to_string(i));
        for (int i = 0; i < 4000000; ++i)
            record.m_Bytes.push_back(static_cast<UInt8>(i));
        dynamic_array<UInt8> data;
        WriteObjectToMemory(record, data, kNoTransferOptions);
        return data;
    }();
    return bytes;
}

void BM_ReadFromMemoryArray(benchmark::State& state)
{
    const dynamic_array<UInt8>& bytes = LargeRecordBytes();
    for (auto _ : state)
    {
        SerializeTestRecord record;
        benchmark::DoNotOptimize(ReadObjectFromMemory(record, bytes, kNoTransferOptions));
        benchmark::DoNotOptimize(record.m_Floats.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadFromMemoryArray)->Unit(benchmark::kMillisecond);

void BM_ReadFromMemoryBlocks(benchmark::State& state)
{
    const dynamic_array<UInt8>& bytes = LargeRecordBytes();
    constexpr size_t kBlockSize = 102400;
    std::vector<UInt8*> table;
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        table.push_back(const_cast<UInt8*>(bytes.data()) + offset);
    MemoryCacherReadBlocks source(table.data(), bytes.size(), kBlockSize);
    for (auto _ : state)
    {
        SerializeTestRecord record;
        BinaryReadTransfer transfer(kNoTransferOptions);
        transfer.GetCursor().Init(source, 0, bytes.size());
        transfer.Transfer(record, "Base");
        benchmark::DoNotOptimize(transfer.GetCursor().Complete());
        benchmark::DoNotOptimize(record.m_Floats.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadFromMemoryBlocks)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes copied into one preallocated buffer.
void BM_MemcpyBaseline(benchmark::State& state)
{
    const dynamic_array<UInt8>& bytes = LargeRecordBytes();
    std::vector<UInt8> destination(bytes.size());
    for (auto _ : state)
    {
        memcpy(destination.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
