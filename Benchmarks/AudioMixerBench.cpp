// The audio kit's mixer with 32 looping voices of 44.1 kHz stereo 16-bit samples, beside a plain
// loop that converts and sums the same samples into one stereo buffer. Both report how many times
// faster than real time they run on one core ("realtime_x": mixed frames per second / 44100), so
// their ratio is the mixer's cost over the bare arithmetic.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

void BM_KitMixer(benchmark::State& state)
{
    AudioKit::OutputSettings settings;
    // A clock that never moves: the kit's own thread stays idle and this thread mixes.
    settings.clock = [] { return 0.0; };
    AudioKit::SetOutputSettings(settings);
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(&system);
    system->Init(64, 0, nullptr);
    std::vector<AudioKit::Sound*> sounds;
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
        sounds.push_back(sound);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        system->MixInto(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(RealTimeFactor(state) / kRate, benchmark::Counter::kIsRate);
    system->Release();
    AudioKit::SetOutputSettings(AudioKit::OutputSettings());
}
BENCHMARK(BM_KitMixer);

void BM_PlainSum(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> voices;
    for (int v = 0; v < kVoices; ++v)
    {
        const std::vector<char> wav = MakeWav(v);
        std::vector<int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
        voices.push_back(std::move(samples));
    }
    std::vector<float> out(kBlock * 2);
    size_t position = 0;
    const size_t frames = voices[0].size() / 2;
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<int16_t>& voice : voices)
        {
            const int16_t* src = voice.data() + position * 2;
            for (unsigned int i = 0; i < kBlock * 2; ++i)
                out[i] += src[i] * (0.5f / 32768.0f);
        }
        position = position + kBlock * 2 < frames ? position + kBlock : 0;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(RealTimeFactor(state) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSum);
}  // namespace

BENCHMARK_MAIN();
