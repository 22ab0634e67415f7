// GUI style measuring beside the layout-cache lookups it is built on: CalcSize and CalcHeight of
// 500 labels whose layouts are cached, and TextLayoutGenerator::Get of the same 500 texts with the
// settings measuring asks for. DejaVu Sans, dynamic, on a recording device.
//
//   build/default/Benchmarks/GUIMeasureBench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"

namespace
{
constexpr int kLabels = 500;

struct MeasureWorld
{
    MeasureWorld()
    {
        StartTextObjectModel(device, 4096);
        font = MakeDynamicFont(ReadFileBytes(DejaVuPath("DejaVuSans.ttf")), 16, "DejaVu Sans");
        style.m_Font.SetInstanceID(font->GetInstanceID());
        contents.resize(kLabels);
        for (int i = 0; i < kLabels; ++i)
        {
            const std::string text = "Label " + std::to_string(i);
            contents[size_t(i)].text = WideText(text.begin(), text.end());
        }
        // What measuring asks for without a GUI state: the normal text colour, black.
        settings.fontInstanceID = font->GetInstanceID();
        settings.alignment = 3;
        settings.tabSize = 16.0f;
        settings.richText = true;
        settings.pixelCorrect = true;
        settings.color = ColorRGBABytes(0, 0, 0, 255);
        for (const GUIContent& content : contents)
            style.CalcSize(content);
    }

    RecordingGfxDevice device;
    Font* font = nullptr;
    GUIStyle style;
    std::vector<GUIContent> contents;
    TextLayoutGenerator::Settings settings;
};

MeasureWorld& World()
{
    static MeasureWorld world;
    return world;
}

void BM_LayoutCacheLookups(benchmark::State& state)
{
    MeasureWorld& world = World();
    const size_t cached = TextLayoutGenerator::GetCacheSize();
    for (auto _ : state)
        for (const GUIContent& content : world.contents)
            benchmark::DoNotOptimize(&TextLayoutGenerator::Get(content.text, world.settings));
    if (TextLayoutGenerator::GetCacheSize() != cached)
        state.SkipWithError("the lookups made new layouts: the settings differ from measuring's");
}
BENCHMARK(BM_LayoutCacheLookups);

void BM_CalcSize(benchmark::State& state)
{
    MeasureWorld& world = World();
    for (auto _ : state)
        for (const GUIContent& content : world.contents)
            benchmark::DoNotOptimize(world.style.CalcSize(content));
}
BENCHMARK(BM_CalcSize);

void BM_CalcHeight(benchmark::State& state)
{
    MeasureWorld& world = World();
    for (auto _ : state)
        for (const GUIContent& content : world.contents)
            benchmark::DoNotOptimize(world.style.CalcHeight(content, 200.0f));
}
BENCHMARK(BM_CalcHeight);
}  // namespace

BENCHMARK_MAIN();
