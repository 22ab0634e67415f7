// Text layout beside a copy of the vertex bytes it produces: a fresh layout of a 200-character
// text (glyphs already on the font texture), the same request answered from a cache of 50 layouts,
// and the packing of 94 glyphs into a cleared font texture. Fonts are DejaVu Sans, dynamic, on a
// recording device.
//
//   build/default/Benchmarks/TextBench

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"
#include "Runtime/Text/WideText.h"

namespace
{
constexpr int kLength = 200;

struct TextWorld
{
    TextWorld()
    {
        StartTextObjectModel(device, 4096);
        font = MakeDynamicFont(ReadFileBytes(DejaVuPath("DejaVuSans.ttf")), 16, "DejaVu Sans");
        for (int i = 0; i < kLength; ++i)
            text.push_back(char16_t(i % 7 == 6 ? ' ' : 'a' + i % 26));
        settings.fontInstanceID = font->GetInstanceID();
        settings.tabSize = 16.0f;
        font->RequestGlyphsForText(WideData(text), kLength, 0, 0, {});
    }

    RecordingGfxDevice device;
    Font* font = nullptr;
    WideText text;
    TextLayoutGenerator::Settings settings;
};

TextWorld& World()
{
    static TextWorld world;
    return world;
}

void BM_CopyLayoutVertexBytes(benchmark::State& state)
{
    // What a layout writes: 4 vertices of 24 bytes a character, one more quad for the end.
    std::vector<uint8_t> source(size_t(kLength + 1) * 4 * 24, 1), target(source.size());
    for (auto _ : state)
    {
        memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyLayoutVertexBytes);

void BM_LayoutFresh(benchmark::State& state)
{
    TextWorld& world = World();
    for (auto _ : state)
    {
        TextLayoutGenerator::ReleaseAll();
        benchmark::DoNotOptimize(&TextLayoutGenerator::Get(world.text, world.settings));
    }
    TextLayoutGenerator::ReleaseAll();
}
BENCHMARK(BM_LayoutFresh);

void BM_LayoutFromCache(benchmark::State& state)
{
    TextWorld& world = World();
    // 49 other layouts before it: the cache is searched in order.
    for (int i = 0; i < 49; ++i)
    {
        TextLayoutGenerator::Settings other = world.settings;
        other.color.r = uint8_t(i);
        TextLayoutGenerator::Get(world.text, other);
    }
    TextLayoutGenerator::Get(world.text, world.settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(&TextLayoutGenerator::Get(world.text, world.settings));
    TextLayoutGenerator::ReleaseAll();
}
BENCHMARK(BM_LayoutFromCache);

void BM_PackPrintableGlyphs(benchmark::State& state)
{
    TextWorld& world = World();
    std::u16string printable;
    for (char16_t c = '!'; c <= '~'; ++c)
        printable.push_back(c);
    for (auto _ : state)
    {
        world.font->RebuildDynamicTexture();
        world.font->RequestGlyphsForText(WideData(printable), int(printable.size()), 0, 0, {});
        world.device.ClearCalls();
    }
}
BENCHMARK(BM_PackPrintableGlyphs);
} // namespace

BENCHMARK_MAIN();
