// A 10-s voice clip at 8000 Hz packed and unpacked by the game (EncodeClip: 16-bit conversion,
// squelch, IMA ADPCM, gzip; DecodeClip: the reverse into a new clip) beside libavcodec's IMA ADPCM
// (SSI) with zlib's level-6 gzip on the same samples, in one run.
//
// Ratios to read (per clip): BM_GameEncodeClip / BM_LibavcodecEncodeAndGzip and BM_GameDecodeClip /
// BM_GunzipAndLibavcodecDecode.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Game/Tests/Reference/VoiceCodecReference.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/GameManagerTable.h"

namespace
{
using namespace VoiceCodecReference;

// Ten seconds, padded to whole frames of the SSI encoder (2,048 samples).
constexpr size_t kSamples = 40 * 2048;

// Two tones under noise, so that neither side meets silence.
Samples Voice()
{
    Samples samples(kSamples);
    uint32_t state = 162;
    for (size_t i = 0; i < kSamples; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / 8000.0;
        const double tones = 9000.0 * std::sin(2 * M_PI * 220 * t) + 4000.0 * std::sin(2 * M_PI * 950 * t);
        samples[i] = static_cast<int16_t>(std::lround(tones) + static_cast<int16_t>(state >> 16) / 16);
    }
    return samples;
}

void BM_GameEncodeClip(benchmark::State& state)
{
    RunScriptRepeats(state, "VoiceCodecScripts", "Codecs", "EncodeVoice", 1);
}
BENCHMARK(BM_GameEncodeClip)->Unit(benchmark::kMillisecond);

void BM_LibavcodecEncodeAndGzip(benchmark::State& state)
{
    const Samples samples = Voice();
    for (auto _ : state)
        benchmark::DoNotOptimize(GzipWithZlib(EncodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, samples)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibavcodecEncodeAndGzip)->Unit(benchmark::kMillisecond);

void BM_GameDecodeClip(benchmark::State& state)
{
    RunScriptRepeats(state, "VoiceCodecScripts", "Codecs", "DecodeVoice", 1);
}
BENCHMARK(BM_GameDecodeClip)->Unit(benchmark::kMillisecond);

void BM_GunzipAndLibavcodecDecode(benchmark::State& state)
{
    const Bytes packed = GzipWithZlib(EncodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, Voice()));
    for (auto _ : state)
    {
        Bytes adpcm;
        GunzipWithZlib(packed, &adpcm);
        benchmark::DoNotOptimize(DecodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, adpcm));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GunzipAndLibavcodecDecode)->Unit(benchmark::kMillisecond);

// Clips need the audio manager's kit; it mixes into nothing.
void Prepare()
{
    SetGameManager(kAudioManagerSlot, CreateGameManagerFromCode(AudioManager::kClassID));
    ScriptingInvocation prepare("VoiceCodecScripts", "Codecs", "PrepareVoice");
    prepare.Arguments().AddArray(ToManaged(Voice()));
    MonoObject* packed = prepare.Invoke();
    if (!packed || *static_cast<int*>(mono_object_unbox(packed)) <= 0)
        abort();
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectAudio();
    return RunBenchmarksInScriptingHost(argc, argv, {"OrvunGame.dll", "VoiceCodecScripts.dll"}, nullptr, &Prepare);
}
