// A movie's frames shown the way the full-screen player shows them (three plane uploads and the
// shader pass that converts them) beside the baseline of one RGBA glTexSubImage2D of the same
// frame, 300 frames of 640 x 480 each, on Mesa's ES 2.0 context. Each frame ends with glFinish
// in both, so the driver's work is inside the measurement.
//
//   build/default/Benchmarks/MovieBench

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmarks/ChangingMovieFrame.h"
#include "Kits/Host/Display.h"
#include "Kits/Host/MovieDecoder.h"
#include "Kits/Host/MovieRenderer.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 300;

Display& SharedDisplay()
{
    static Display display;
    if (!display.IsOpen())
    {
        Display::Settings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        if (!display.Open(settings, error))
        {
            std::fprintf(stderr, "MovieBench: no display: %s\n", error.c_str());
            std::exit(1);
        }
    }
    return display;
}

void BM_MoviePlanesAndShader(benchmark::State& state)
{
    Display& display = SharedDisplay();
    const MovieFrame frames[2] = {MakeChangingFrame(0, kWidth, kHeight), MakeChangingFrame(1, kWidth, kHeight)};
    MovieRenderer renderer;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    display.GetSystemFramebuffer().Bind();
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            renderer.Upload(frames[i & 1]);
            renderer.Draw(kWidth, kHeight, black, 1);
            glFinish();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MoviePlanesAndShader)->Unit(benchmark::kMillisecond);

void BM_RgbaTexSubImageBaseline(benchmark::State& state)
{
    SharedDisplay().GetSystemFramebuffer().Bind();
    std::vector<uint8_t> pixels[2];
    for (int f = 0; f < 2; ++f)
    {
        pixels[f].resize(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < pixels[f].size(); ++i)
            pixels[f][i] = static_cast<uint8_t>(i * 5 + f * 31);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i & 1].data());
            glFinish();
        }
    }
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RgbaTexSubImageBaseline)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
