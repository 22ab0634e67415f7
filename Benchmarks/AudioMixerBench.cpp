// The audio kit's mixer with 32 looping voices of 44.1 kHz stereo 16-bit samples, beside a plain
// loop that converts and sums the same samples into one stereo buffer, written so the compiler
// vectorises it. Both report how many times faster than real time they run on one core
// ("realtime_x": mixed frames per second / 44100), so their ratio is the mixer's cost over the bare
// arithmetic. Before timing, the first blocks of both must hold the same samples.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Audio/Channel.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

namespace
{
constexpr int kVoices = 32;
constexpr int kRate = 44100;
constexpr unsigned int kBlock = 1024;
constexpr int kSeconds = 2;

// A WAV file in memory: stereo 16-bit, a tone of its own for each voice.
std::vector<char> MakeWav(int voice)
{
    const uint32_t frames = kRate * kSeconds;
    const uint32_t dataBytes = frames * 4;
    std::vector<char> wav(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, kRate);
    put32(28, kRate * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    for (uint32_t i = 0; i < frames * 2; ++i)
    {
        const int16_t s = static_cast<int16_t>(4000.0 * std::sin(i * (0.01 + voice * 0.001)));
        std::memcpy(&wav[44 + i * 2], &s, 2);
    }
    return wav;
}

double RealTimeFactor(benchmark::State& state)
{
    return static_cast<double>(state.iterations()) * kBlock;
}

// The voices' samples as the WAV files hold them.
std::vector<std::vector<int16_t>> VoiceSamples()
{
    std::vector<std::vector<int16_t>> voices;
    for (int v = 0; v < kVoices; ++v)
    {
        const std::vector<char> wav = MakeWav(v);
        std::vector<int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        voices.push_back(std::move(samples));
    }
    return voices;
}

// One block of every voice at half volume from the frame on, summed into out.
void PlainMix(const std::vector<std::vector<int16_t>>& voices, size_t frame, float* __restrict out)
{
    std::fill(out, out + kBlock * 2, 0.0f);
    for (const std::vector<int16_t>& voice : voices)
    {
        const int16_t* __restrict src = voice.data() + frame * 2;
        for (unsigned int i = 0; i < kBlock * 2; ++i)
            out[i] += static_cast<float>(src[i]) * (0.5f / 32768.0f);
    }
}

// The kit's system with every voice playing at half volume.
AudioKit::System* StartMixer()
{
    AudioKit::OutputSettings settings;
    // A clock that never moves: the kit's own thread stays idle and this thread mixes.
    settings.clock = [] { return 0.0; };
    AudioKit::SetOutputSettings(settings);
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(&system);
    system->Init(64, 0, nullptr);
    for (int v = 0; v < kVoices; ++v)
    {
        const std::vector<char> wav = MakeWav(v);
        AudioKit::CreateSoundInfo info;
        info.length = static_cast<unsigned int>(wav.size());
        AudioKit::Sound* sound = nullptr;
        system->CreateSound(wav.data(), AudioKit::kOpenMemory | AudioKit::kLoopNormal, &info, &sound);
        AudioKit::Channel channel;
        system->PlaySound(AudioKit::kChannelFree, sound, false, &channel);
        channel.SetVolume(0.5f);
    }
    return system;
}

void StopMixer(AudioKit::System* system)
{
    system->Release();
    AudioKit::SetOutputSettings(AudioKit::OutputSettings());
}

// The mixer's first blocks beside the loop's: every sample within a rounding of the other's, and
// not silence. A mixer that drops, doubles or mis-scales a voice fails both benchmarks.
bool SameMix(std::string& fault)
{
    constexpr int kComparedBlocks = 4;
    const std::vector<std::vector<int16_t>> voices = VoiceSamples();
    AudioKit::System* system = StartMixer();
    std::vector<float> mixed(kBlock * 2), summed(kBlock * 2);
    float loudest = 0;
    for (int block = 0; block < kComparedBlocks && fault.empty(); ++block)
    {
        system->MixInto(mixed.data(), kBlock);
        PlainMix(voices, size_t(block) * kBlock, summed.data());
        for (unsigned int i = 0; i < kBlock * 2 && fault.empty(); ++i)
        {
            loudest = std::max(loudest, std::fabs(summed[i]));
            if (std::fabs(mixed[i] - summed[i]) > 1e-5f)
                fault = "block " + std::to_string(block) + ", sample " + std::to_string(i) + ": the mixer gives " +
                        std::to_string(mixed[i]) + ", the loop " + std::to_string(summed[i]);
        }
    }
    StopMixer(system);
    if (fault.empty() && loudest == 0)
        fault = "both mixes are silent";
    return fault.empty();
}

bool SameMixOnce(benchmark::State& state)
{
    static std::string fault;
    static const bool same = SameMix(fault);
    if (!same)
        state.SkipWithError(fault.c_str());
    return same;
}

void BM_KitMixer(benchmark::State& state)
{
    if (!SameMixOnce(state))
        return;
    AudioKit::System* system = StartMixer();
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        system->MixInto(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(RealTimeFactor(state) / kRate, benchmark::Counter::kIsRate);
    StopMixer(system);
}
BENCHMARK(BM_KitMixer);

void BM_PlainSum(benchmark::State& state)
{
    if (!SameMixOnce(state))
        return;
    const std::vector<std::vector<int16_t>> voices = VoiceSamples();
    std::vector<float> out(kBlock * 2);
    size_t frame = 0;
    const size_t frames = voices[0].size() / 2;
    for (auto _ : state)
    {
        PlainMix(voices, frame, out.data());
        // Loops as the sounds do, one whole block at a time.
        frame = frame + 2 * kBlock <= frames ? frame + kBlock : 0;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(RealTimeFactor(state) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSum);
}  // namespace

BENCHMARK_MAIN();
