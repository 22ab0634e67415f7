// Camera frames delivered the way a readable web-camera texture takes them (scaled and turned into
// BGRA by libswscale, copied into the texture's buffer bottom row first, UploadFrame with its edge
// copies and the device's sub-image upload) beside the baseline of one RGBA glTexSubImage2D of
// the same 640 x 480 frame per frame; 300 frames each, on Mesa's ES 2.0 context, each frame ending
// with glFinish so that the driver's work is inside the measurement.
//
//   build/default/Benchmarks/WebCamBench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Benchmarks/ChangingMovieFrame.h"
#include "Kits/Host/CameraSource.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Player/PlayerClasses.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 300;

// A decoded frame whose planes change from one frame to the next, as a camera's do.
struct Fixture
{
    GLES20TestContext context{1};
    std::unique_ptr<GfxDeviceGLES20> device;
    WebCamTexture* texture = nullptr;
    MovieFrame frames[2] = {MakeChangingFrame(0, kWidth, kHeight), MakeChangingFrame(1, kWidth, kHeight)};

    Fixture()
    {
        if (!context.Error().empty())
        {
            std::fprintf(stderr, "WebCamBench: no OpenGL ES 2.0 context: %s\n", context.Error().c_str());
            std::exit(1);
        }
        Thread::RecordMainThread();
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        InternedNames::StaticInitialize();
        AnnounceAudioModule();
        AnnouncePlayerClasses();
        RegisterCoreClasses();
        ClassRegistry::InitializeAllClasses();
        InitializeGameManagerTable();
        InitializeMessageRegistry();
        ClassRegistry::CallInitializeCallbacks();
        BuildMessageHandlers();
        context.Bind();
        device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(device.get());
        texture = static_cast<WebCamTexture*>(
            CreateObjectFromClassId(WebCamTexture::kClassID, 0, kMemWebCam, kCreateObjectDefault));
        texture->InitVideoMemory(kWidth, kHeight);
        gGL.Finish();
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_WebCamFrameDelivery(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    CameraFrameScaler scaler;
    CameraFrame frame;
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            scaler.Scale(fixture.frames[i & 1], kWidth, kHeight, frame);
            int width = 0;
            int height = 0;
            fixture.texture->CopyPixelBuffer({frame.width, frame.height, frame.bytesPerRow, frame.bgra.data()}, width,
                                             height, fixture.texture->GetImageBuffer());
            fixture.texture->UploadFrame();
            gGL.Finish();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_WebCamFrameDelivery)->Unit(benchmark::kMillisecond);

void BM_PlainRgbaTexSubImage(benchmark::State& state)
{
    GetFixture();
    std::vector<uint8_t> pixels[2];
    for (int f = 0; f < 2; ++f)
    {
        pixels[f].resize(size_t(kWidth) * kHeight * 4);
        for (size_t i = 0; i < pixels[f].size(); ++i)
            pixels[f][i] = static_cast<uint8_t>(i * 7 + f * 13);
    }
    GLuint name = 0;
    gGL.GenTextures(1, &name);
    gGL.BindTexture(GL_TEXTURE_2D, name);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels[0].data());
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i & 1].data());
            gGL.Finish();
        }
    }
    gGL.DeleteTextures(1, &name);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlainRgbaTexSubImage)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
