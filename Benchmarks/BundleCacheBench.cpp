// The bundle disk cache with a 32 MB stored archive of eight bundle files. Writing: the archive's
// payload fed to the cache's stored-archive writer in the web stream's 128 KiB buffers and
// committed as an entry, beside writing the same files into a fresh folder the way the cache does
// and renaming it over the last copy. Reading:
// the entry loaded back through the loading queue with its CRC checked and its files registered,
// beside reading the same files into memory. Bytes per second are the payload's.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AsyncCachedOrvunWebStream.h"
#include "Runtime/Loading/BundleCache.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/DiskCacheStream.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Loading/Testing/CacheTesting.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Runtime/Loading/WebArchiveWriter.h"

namespace
{
constexpr int kFiles = 8;
constexpr size_t kChunk = 131072;
const char kUrl[] = "http://bench.example/Bench.orvun3d";

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

struct Fixture
{
    Fixture()
    {
        SetConsolePrintHook(DiscardConsole);
        BundleArchive::StartObjectModel();
        GetCachingManager().GetCurrentCache().WaitForScan();
        layout.compressed = false;
        uLong crc32Value = crc32(0L, Z_NULL, 0);
        for (int i = 0; i < kFiles; ++i)
        {
            // One asset of a million numbers: a 4 MB bundle file.
            const std::string name = "CAB-bench" + std::to_string(i);
            TestAsset* asset = BundleArchive::MakeStored<TestAsset>(name, 1);
            asset->m_Values.assign(1 << 20, i);
            const std::vector<uint8_t> bytes = BundleArchive::WriteStored(name, {asset});
            if (bytes.empty())
                std::abort();
            crc32Value = crc32(crc32Value, bytes.data(), uInt(bytes.size()));
            layout.files.push_back({name, bytes});
            names.push_back(name);
        }
        crc = uint32_t(crc32Value);
        std::string reason;
        if (!WriteWebArchive(layout, archive, reason) ||
            ParseArchiveHeader(archive.data(), archive.data() + archive.size(), header) != kArchiveParsed)
            std::abort();
        payload = archive.size() - header.headerSize;
    }

    // The archive's payload through the stored writer, committed; false when it failed.
    bool WriteEntry() const
    {
        UncompressedFileStreamDiskCache stream(kUrl, 1);
        stream.SetTotalBytes(uint32_t(payload));
        for (size_t position = 0; position < payload; position += kChunk)
            stream.Feed(archive.data() + header.headerSize + position, std::min(kChunk, payload - position));
        stream.Finish();
        return !stream.HasError();
    }

    TemporaryLibrary library;
    WebArchiveLayout layout;
    std::vector<uint8_t> archive;
    ArchiveHeader header;
    size_t payload = 0;
    uint32_t crc = 0;
    std::vector<std::string> names;
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_WriteThroughTheCache(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        if (!fixture.WriteEntry())
            state.SkipWithError("the entry was not committed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.payload));
}

// The cache's own file work without its header parsing, checks, lock and index: the same eight
// files written into a fresh folder with positional writes of the web stream's 128 KiB buffers,
// the previous copy removed and the new one renamed into its place.
void BM_PlainWritesOfTheFiles(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const std::string fresh = JoinPath(fixture.library.Path(), "plain-fresh");
    const std::string placed = JoinPath(fixture.library.Path(), "plain");
    for (auto _ : state)
    {
        bool written = CreateDirectory(fresh);
        for (const WebArchiveFile& entry : fixture.layout.files)
        {
            File file;
            written = written && file.Open(JoinPath(fresh, entry.name), kFileModeWrite, 0);
            for (size_t position = 0; written && position < entry.bytes.size(); position += kChunk)
                written = file.Write(int64_t(position), entry.bytes.data() + position,
                                     std::min(kChunk, entry.bytes.size() - position));
            written = file.Close() && written;
        }
        DeleteFileOrDirectory(placed);
        if (!written || rename(fresh.c_str(), placed.c_str()) != 0)
            state.SkipWithError("the files were not written");
    }
    DeleteFileOrDirectory(placed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.payload));
}

void BM_LoadFromTheCacheWithCRC(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.WriteEntry())
        state.SkipWithError("the entry was not committed");
    for (auto _ : state)
    {
        AsyncCachedOrvunWebStream* load = new AsyncCachedOrvunWebStream(kUrl, 1, fixture.crc);
        while (!load->IsDone())
            GetPreloadManager().UpdatePreloading(true);
        AssetBundle* bundle = load->GetAssetBundle();
        if (!bundle)
            state.SkipWithError(load->GetError().c_str());
        state.PauseTiming();
        if (bundle)
            UnloadAssetBundle(*bundle, true);
        load->Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.payload));
}

void BM_ReadTheFilesIntoMemory(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.WriteEntry())
        state.SkipWithError("the entry was not committed");
    const std::string folder = GetCachingManager().GetEntryFolder(kUrl, 1);
    for (auto _ : state)
    {
        for (const std::string& name : fixture.names)
        {
            std::string bytes;
            if (!ReadWholeFile(bytes, JoinPath(folder, name)))
                state.SkipWithError("a file could not be read");
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.payload));
}
}  // namespace

BENCHMARK(BM_WriteThroughTheCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWritesOfTheFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromTheCacheWithCRC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTheFilesIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
