// Reading a scenario of 100,000 touch lines and playing it through the feed, frame by frame, as
// the host does: the lines shuffled out of frame order beside the same lines sorted by frame. The
// two should cost about the same (the reader sorts once; it does not insert line by line).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Kits/Host/ScenarioFeed.h"
#include "Kits/Host/ScenarioParser.h"

namespace
{
constexpr int kLines = 100000;
// Four lines a frame.
constexpr int kFrames = kLines / 4;

std::string MakeScenario(bool shuffled)
{
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
    {
        const int frame = 1 + i / 4;
        lines.push_back("{\"frame\":" + std::to_string(frame) + ",\"touch\":{\"phase\":\"moved\",\"finger\":" +
                        std::to_string(i % 4) + ",\"x\":" + std::to_string(i % 320) + ",\"y\":" +
                        std::to_string(i % 568) + "}}\n");
    }
    if (shuffled)
        std::shuffle(lines.begin(), lines.end(), std::mt19937(12345));
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

void ReadAndPlay(benchmark::State& state, bool shuffled)
{
    const std::string text = MakeScenario(shuffled);
    for (auto _ : state)
    {
        ScenarioParser parser;
        if (!parser.Parse(text))
        {
            state.SkipWithError("the scenario was refused");
            return;
        }
        ScenarioFeed feed;
        feed.Add(parser.GetEvents());
        size_t delivered = 0;
        std::vector<ScenarioEvent> due;
        for (int64_t frame = 1; frame <= kFrames; ++frame)
        {
            due.clear();
            feed.TakeDue(frame, static_cast<double>(frame) / 30.0, due);
            delivered += due.size();
        }
        if (delivered != static_cast<size_t>(kLines))
        {
            state.SkipWithError("lines were lost");
            return;
        }
        benchmark::DoNotOptimize(delivered);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ScenarioSortedLines(benchmark::State& state)
{
    ReadAndPlay(state, false);
}

void BM_ScenarioShuffledLines(benchmark::State& state)
{
    ReadAndPlay(state, true);
}
}  // namespace

BENCHMARK(BM_ScenarioSortedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioShuffledLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
