// A movie's frames shown the way the full-screen player shows them (three plane uploads and the
// shader pass that converts them) beside the baseline of the frame already in RGBA: one
// glTexSubImage2D and a full-screen pass that samples it once. 300 frames of 640 x 480 each, on
// Mesa's ES 2.0 context, each cleared first and ending with glFinish in both, so the driver's work
// is inside the measurement.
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
// The display, the frames and the viewport all take this size, so a texel lands on exactly one
// pixel and neither benchmark scales the picture.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 300;

// Opened on the first call and kept for the rest of the process, so both benchmarks draw in the
// same context. If opening fails the process exits with 1, so callers can use the result
// unchecked.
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
            // Takes frames 0, 1, 0, 1 and so on. kFrames is even, so an iteration ends on frame 1
            // and the next starts on frame 0: no upload repeats the one before it.
            renderer.Upload(frames[i & 1]);
            renderer.Draw(kWidth, kHeight, black, 1);
            glFinish();
        }
    }
    // An item is one frame, while the reported time is for an iteration of 300: 600 ms would be 2
    // ms a frame.
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MoviePlanesAndShader)->Unit(benchmark::kMillisecond);

// Corner (0, 0) goes to clip position (-1, -1), the bottom left, and to uv (0, 1), the picture's
// last row. The flip is needed because the pixels' first row is the top one, while GL counts rows
// from the bottom.
const char* const kCopyVertexShader = R"(
attribute vec2 corner;
varying vec2 uv;
void main()
{
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragmentShader = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D picture;
void main()
{
    gl_FragColor = texture2D(picture, uv);
}
)";

void BM_RgbaUploadAndDrawBaseline(benchmark::State& state)
{
    SharedDisplay().GetSystemFramebuffer().Bind();
    std::vector<uint8_t> pixels[2];
    for (int f = 0; f < 2; ++f)
    {
        pixels[f].resize(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < pixels[f].size(); ++i)
            pixels[f][i] = static_cast<uint8_t>(i * 5 + f * 31);
    }
    // The vertex array below feeds attribute 0, so corner has to be at that location.
    const GLuint program = LinkScreenPassProgram(kCopyVertexShader, kCopyFragmentShader, {"corner"});
    if (!program)
    {
        state.SkipWithError("the copy program did not link");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter reads mipmaps, and only level 0 exists here; ES 2.0 also
    // demands edge clamping for sizes that are not powers of two. Without these settings the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null reserves the storage only; later uploads replace its contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    static const float kCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    // With no buffer bound, the pointer below is a client memory address, read at each draw, so
    // kCorners must outlive the draws.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The pass must show the picture: the screen's pixel (320, 240) is the texture's (320, 239).
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels[0].data());
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    uint8_t shown[4] = {};
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
    // Row 240 from the bottom is row 480 - 1 - 240 = 239 from the top, so the texel starts at byte
    // (239 * 640 + 320) * 4 = 613120.
    const uint8_t* texel = pixels[0].data() + (static_cast<size_t>(kHeight / 2 - 1) * kWidth + kWidth / 2) * 4;
    if (std::abs(shown[0] - texel[0]) > 1 || std::abs(shown[1] - texel[1]) > 1 || std::abs(shown[2] - texel[2]) > 1)
    {
        state.SkipWithError("the copy pass did not show the picture");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i & 1].data());
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glFinish();
        }
    }
    // The context outlives this benchmark, so its state is put back.
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RgbaUploadAndDrawBaseline)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
