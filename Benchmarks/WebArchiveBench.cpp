// A 32 MB web archive through the web archive stream into memory blocks (the producer feeding it
// in 64 KiB pieces as a download would, the worker decoding), beside the baselines of the same
// run: liblzma decoding the same LZMA payload into one buffer, and memcpy of a stored archive's
// bytes. Bytes per second are the decoded payload's.

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Loading/WebArchiveWriter.h"

namespace
{
// 33,554,432 bytes. Archive splits it evenly over eight files, 4 MiB each, so the total stays
// exact only while it divides by 8.
constexpr size_t kPayloadSize = 32u << 20;
constexpr size_t kPiece = 65536;

// Half noise, half runs: about what textures and meshes compress to.
std::vector<uint8_t> PayloadBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    // Blocks of 8192 bytes alternate: even ones hold 6-bit noise, odd ones hold runs of 512 equal
    // bytes. The first odd block (i = 8192 to 16383) gives i >> 9 = 16 to 31, so sixteen runs; the
    // cast wraps the value back to 0 at i = 131072.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (i / 8192) % 2 ? uint8_t(i >> 9) : uint8_t(random() & 0x3f);
    return bytes;
}

const std::vector<uint8_t>& Archive(bool compressed)
{
    // Index 0 holds the stored archive, 1 the compressed one. Each is built on the first call that
    // asks for it and then kept, so callers fetch theirs before the timed loop to leave the
    // building out of the measurement.
    static std::vector<uint8_t> archives[2];
    std::vector<uint8_t>& archive = archives[compressed];
    if (archive.empty())
    {
        WebArchiveLayout layout;
        layout.compressed = compressed;
        // The index doubles as the seed, so the noise differs from file to file but is the same in
        // every run.
        for (uint32_t i = 0; i < 8; ++i)
            layout.files.push_back({"CAB-bench" + std::to_string(i), PayloadBytes(kPayloadSize / 8, i)});
        std::string reason;
        if (!WriteWebArchive(layout, archive, reason))
            std::abort();
    }
    return archive;
}

void StreamArchive(benchmark::State& state, bool compressed)
{
    const std::vector<uint8_t>& archive = Archive(compressed);
    for (auto _ : state)
    {
        WebArchiveStream* stream = new WebArchiveStream("", 0, 0);
        stream->Retain();
        for (size_t position = 0; position < archive.size(); position += kPiece)
        {
            const size_t count = std::min(kPiece, archive.size() - position);
            // The last argument is true only for the final piece: 100,000 bytes would go in as
            // 65,536 with false, then 34,464 with true.
            stream->Feed(archive.data() + position, count, position + count == archive.size());
        }
        stream->WaitAndUpdate();
        // The entries are looked at only when there is no error. SkipWithError does not leave the
        // loop body, so the Release below still runs.
        if (stream->HasError() || stream->GetFileStream()->GetEntries().size() != 8)
            state.SkipWithError("the archive did not decode");
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}

void BM_StreamLZMAArchiveIntoBlocks(benchmark::State& state)
{
    StreamArchive(state, true);
}

void BM_LiblzmaIntoOneBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& archive = Archive(true);
    ArchiveHeader header;
    ParseArchiveHeader(archive.data(), archive.data() + archive.size(), header);
    std::vector<uint8_t> out(kPayloadSize + 4096);
    for (auto _ : state)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        // UINT64_MAX lifts the decoder's memory limit. Setup and lzma_end sit inside the loop, so
        // their cost is counted too.
        if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
            state.SkipWithError("no decoder");
        stream.next_in = archive.data() + header.headerSize;
        stream.avail_in = archive.size() - header.headerSize;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        // All the input is already present, so one call with LZMA_FINISH does the whole decode.
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        if (result != LZMA_STREAM_END && result != LZMA_OK)
            state.SkipWithError("the payload did not decode");
        lzma_end(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}

void BM_StreamStoredArchiveIntoBlocks(benchmark::State& state)
{
    StreamArchive(state, false);
}

void BM_MemcpyOfTheStoredArchive(benchmark::State& state)
{
    const std::vector<uint8_t>& archive = Archive(false);
    std::vector<uint8_t> out(archive.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), archive.data(), archive.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
}  // namespace

// Wall time, because the decoding happens on a worker whose work the benchmark thread's CPU time
// would miss.
BENCHMARK(BM_StreamLZMAArchiveIntoBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiblzmaIntoOneBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamStoredArchiveIntoBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyOfTheStoredArchive)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
