// Procedural outputs at 512 x 512: one generation through the engine (a rebuild request computed on
// the worker and uploaded by the frame) and the composed output the engine links for a texture,
// each beside the kit computing the plain output alone; and a cache
// file read beside reading the same bytes with read(2).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Testing/ProceduralTesting.h"

namespace
{
using namespace Substance;

// The size input is an exponent pair: 9 9 gives 2^9 = 512 on each side, the width Generate checks
// for. Output 10 and the input names and identifiers are repeated in Linked and Engine below, so a
// change here must be made there too.
const char kPackage[] = "orvun-package 1\ngraph bench\ninput 1 $outputsize 8 9 9\ninput 2 a 3 1 0.5 0 1\n"
                        "input 3 b 3 0 0.5 1 1\ninput 4 cells 4 16\noutput 10 board checker a b cells\n";

// Links kPackage once in its constructor, so that the timed loops pay only for Compute. One linked
// result serves both the composed and the plain benchmark, which differ only in the output
// identifier they ask for.
struct Linked
{
    Context* context = nullptr;
    Handle* handle = nullptr;
    uint32_t composed = 0;
    Linked()
    {
        ContextInit(&context, nullptr, kContextVersion, 0);
        LinkerContext* linkerContext = nullptr;
        LinkerHandle* linker = nullptr;
        LinkerContextInit(&linkerContext, kLinkerVersion, 19);
        LinkerHandleInit(&linker, linkerContext);
        LinkerHandlePushAssemblyMemory(linker, kPackage, sizeof(kPackage) - 1);
        // The light-map layout: inverted green in three channels, red in alpha.
        ComposedChannels channels = {{{10, 1, 1, 0}, {10, 1, 1, 0}, {10, 1, 1, 0}, {10, 0, 0, 1}}, 1};
        LinkerHandleCreateComposedOutput(linker, &composed, kOutputRGBA8, 0, 2, &channels);
        // The plain output is selected beside the composed one because BM_KitPlainOutput asks a
        // handle linked this way for 10.
        LinkerHandleSelectOutputs(linker, kSelectSelect, 10);
        const uint8_t* data = nullptr;
        size_t length = 0;
        LinkerHandleLink(linker, &data, &length);
        // The handle is made while the linker that returned data is still alive; the linker goes
        // first afterwards, then its context.
        HandleInit(&handle, context, data, length, nullptr);
        LinkerHandleRelease(linker);
        LinkerContextRelease(linkerContext);
    }
    ~Linked()
    {
        // The handle was made in the context, so it goes before it.
        HandleRelease(handle);
        ContextRelease(context);
    }
    // Asks for a single output, runs the handle and takes the pixels. The caller owns the returned
    // pixels, so they are freed on each call, and that free is part of the measured time.
    void Compute(uint32_t output)
    {
        HandlePushOutputs(handle, kOutputsByIdentifier, &output, 1, nullptr);
        HandleStart(handle, 0);
        OutputPixels pixels = {};
        HandleGetOutputs(handle, kOutputsByIdentifier, output, 1, &pixels);
        benchmark::DoNotOptimize(pixels.pixels);
        std::free(pixels.pixels);
    }
};

void BM_ComposedOutput(benchmark::State& state)
{
    Linked linked;
    for (auto _ : state)
        linked.Compute(linked.composed);
}
BENCHMARK(BM_ComposedOutput)->Unit(benchmark::kMillisecond);

void BM_KitPlainOutput(benchmark::State& state)
{
    Linked linked;
    for (auto _ : state)
        linked.Compute(10);
}
BENCHMARK(BM_KitPlainOutput)->Unit(benchmark::kMillisecond);

// A material of the package's graph with its plain output, on a recording device.
struct Engine
{
    Engine()
    {
        StartProceduralEngine(device);
        texture = NewProceduralOutput(10);
        // The inputs mirror kPackage's lines: "a" has type 3, position 1 counted from zero,
        // identifier 2 and the value 1, 0.5, 0, 1, and names output 10.
        material = NewProceduralMaterial(
            "bench", NewSubstanceArchive(std::string(kPackage, sizeof(kPackage) - 1)), {texture},
            {MakeSubstanceInput("$outputsize", 8, 0, 1, {10}, {9, 9}), MakeSubstanceInput("a", 3, 1, 2, {10}, {1, 0.5f, 0, 1}),
             MakeSubstanceInput("b", 3, 2, 3, {10}, {0, 0.5f, 1, 1}), MakeSubstanceInput("cells", 4, 3, 4, {10}, {16})});
        material->BuildTextureLists();
    }

    // One rebuild with a changed value, frames integrated until it is uploaded.
    bool Generate(float red)
    {
        SubstanceSystem& system = *GetSubstanceSystem();
        const float a[4] = {red, 0.5f, 0, 1};
        material->SetProceduralVector("a", a);
        material->RebuildTextures();
        // The rebuild is only requested above; calling Integrate here stands in for the frames, so
        // the measured time includes waiting for the worker.
        while (system.IsMaterialQueued(material))
            system.Integrate(false);
        return texture->GetUploadState() == ProceduralTexture::kUploadGenerated && texture->GetUploadedWidth() == 512;
    }

    RecordingGfxDevice device;
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = nullptr;
};

void BM_EngineGeneration(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count, and the engine is to be started once.
    static Engine engine;
    float red = 0;
    for (auto _ : state)
    {
        // Starting from 0, the requests go 1, 0, 1, 0, so successive iterations of a run never ask
        // for the same colour.
        red = red > 0.5f ? 0.0f : 1.0f;
        if (!engine.Generate(red))
        {
            state.SkipWithError("the output was not generated");
            break;
        }
        // Drops the calls recorded for this upload, which would otherwise pile up with the
        // iterations.
        engine.device.ClearCalls();
    }
}
BENCHMARK(BM_EngineGeneration)->Unit(benchmark::kMillisecond);

// Writes the file on construction and unlinks it on destruction. Each reading benchmark makes its
// own, so either can be run alone.
struct CacheFile
{
    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/orvun-procedural-bench.cache";
    std::vector<uint8_t> pixels;
    CacheFile()
    {
        // 1,048,576 bytes for 512 x 512 pixels of four bytes and 262,144 for 256 x 256: 1,310,720
        // in all.
        pixels.resize(512 * 512 * 4 + 256 * 256 * 4, 0x5A);
        OutputPixels record = {};
        record.pixels = pixels.data();
        record.width = 512;
        record.height = 512;
        record.levelCount = 1;
        WriteCacheFile(path, record, kTexFormatRGBA32);
    }
    ~CacheFile() { unlink(path.c_str()); }
};

void BM_CacheFileRead(benchmark::State& state)
{
    CacheFile file;
    for (auto _ : state)
    {
        OutputPixels record = {};
        if (!ReadCacheFile(file.path, kTexFormatRGBA32, record))
        {
            state.SkipWithError("the cache file did not read");
            break;
        }
        benchmark::DoNotOptimize(record.pixels);
        // The pixels belong to the caller after a successful read and are freed under their memory
        // label, not with std::free as the kit's are.
        FreeWithLabel(record.pixels, kMemSubstance);
    }
}
BENCHMARK(BM_CacheFileRead)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& state)
{
    CacheFile file;
    const size_t size = 16 + file.pixels.size();
    for (auto _ : state)
    {
        int fd = open(file.path.c_str(), O_RDONLY);
        // aligned_alloc wants a size that is a multiple of the alignment. Here 16 + 1,310,720 =
        // 1,310,736 already is one, so the rounding changes nothing; one byte more would give
        // 1,310,752.
        void* buffer = std::aligned_alloc(16, (size + 15) & ~size_t(15));
        ssize_t got = read(fd, buffer, size);
        benchmark::DoNotOptimize(got);
        close(fd);
        std::free(buffer);
    }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
