// Render targets on Mesa's OpenGL ES 2.0, each beside its baseline in the same run: switching
// between two render textures against the device's own switch and the raw framebuffer binds and
// viewports it comes down to,
// and a frame's ten temporary render textures from the pool against making them anew.

#include <benchmark/benchmark.h>

#include <memory>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/Object.h"

namespace
{
// Five benchmarks share one GL context, device and texture pool, built by the first GetFixture
// call and kept until the process exits. The three switching cases alternate between the fixture's
// two textures, or the framebuffers behind them, and count two switches an iteration. The two
// allocation cases make ten textures a frame current in turn and count ten items, so times per
// item compare within each group. They all work on the same GL state, so what one case leaves
// bound is what the next one starts from.
constexpr int kSize = 64;
constexpr int kTemporariesPerFrame = 10;

RenderTexture* MakeRenderTexture()
{
    return NewRenderTexture(kSize, kSize);
}

// Members are destroyed in reverse order, so the context, declared first, outlives the device that
// issues calls into it.
struct Fixture
{
    GLES20TestContext context{1};
    std::unique_ptr<GfxDeviceGLES20> device;
    RenderTexture* first = nullptr;
    RenderTexture* second = nullptr;
    GLint firstFramebuffer = 0;
    GLint secondFramebuffer = 0;

    Fixture()
    {
        Thread::RecordMainThread();
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterListedClasses<RenderTexture>();
        ClassRegistry::InitializeAllClasses();
        // GL calls need a current context, so this comes before the device is created, and the
        // device is made current before the pool and the textures are.
        context.Bind();
        device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        device->UseBoundFramebufferAsBackBuffer(0, 0, 1, 1);
        SetCurrentGfxDevice(device.get());
        RenderTexturePool::Create();
        first = MakeRenderTexture();
        second = MakeRenderTexture();
        RenderTexture::SetActive(first);
        // With the texture active, the bound framebuffer is the one the device uses for it. The
        // raw benchmark binds these names directly, so both textures have to stay alive as long as
        // the fixture does.
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &firstFramebuffer);
        RenderTexture::SetActive(second);
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &secondFramebuffer);
        RenderTexture::SetActive(nullptr);
    }
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_SetActiveBetweenTwoRenderTextures(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        // Each call names the texture that is not active, so no switch is a repeat of the target
        // already set.
        benchmark::DoNotOptimize(RenderTexture::SetActive(fixture.first));
        benchmark::DoNotOptimize(RenderTexture::SetActive(fixture.second));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SetActiveBetweenTwoRenderTextures);

// The device's own switch, which SetActive wraps: framebuffer, attachments, completeness check.
void BM_DeviceSetRenderTargetsAndViewport(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    GfxDevice& device = *fixture.device;
    // The handles are looked up once, outside the timing, so the loop measures the device calls
    // alone.
    RenderSurfaceHandle colors[2] = {fixture.first->GetColorSurfaceHandle(), fixture.second->GetColorSurfaceHandle()};
    RenderSurfaceHandle depths[2] = {fixture.first->GetDepthSurfaceHandle(), fixture.second->GetDepthSurfaceHandle()};
    for (auto _ : state)
        for (int target = 0; target < 2; ++target)
        {
            device.SetRenderTargets(1, &colors[target], depths[target], 0, -1);
            device.SetViewport(0, 0, kSize, kSize);
        }
    state.SetItemsProcessed(state.iterations() * 2);
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(BM_DeviceSetRenderTargetsAndViewport);

void BM_RawBindFramebufferAndViewport(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        // The viewport belongs to the context, not to the framebuffer object, so it is set after
        // each bind as in the device case, even though both targets are 64 x 64.
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(fixture.firstFramebuffer));
        gGL.Viewport(0, 0, kSize, kSize);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(fixture.secondFramebuffer));
        gGL.Viewport(0, 0, kSize, kSize);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // The device's record of the bound target is stale now.
    fixture.device->InvalidateState();
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(BM_RawBindFramebufferAndViewport);

// A frame: ten temporaries taken, rendered into and given back, then the loop's eviction.
void BM_PoolTemporariesPerFrame(benchmark::State& state)
{
    // Called for its side effect: the fixture creates the pool that the next line fetches.
    GetFixture();
    RenderTexturePool& pool = *GetRenderTexturePool();
    RenderTexture* textures[kTemporariesPerFrame];
    for (auto _ : state)
    {
        // All ten are taken before one is given back, so the pool has to supply ten different
        // textures and cannot hand the same one out again within the frame.
        for (RenderTexture*& texture : textures)
        {
            texture = pool.GetTemporary(kSize, kSize, 2, 0, 0, 0, 1);
            RenderTexture::SetActive(texture);
        }
        // Deactivates the tenth texture, so none goes back to the pool while it is still the
        // render target.
        RenderTexture::SetActive(nullptr);
        for (RenderTexture* texture : textures)
            pool.ReleaseTemporary(texture);
        pool.ReleaseUnused(RenderTexturePool::kIdleFrames);
    }
    state.SetItemsProcessed(state.iterations() * kTemporariesPerFrame);
    // The library may call this function several times while it settles on an iteration count;
    // emptying the pool here lets each call start without textures left from the last.
    pool.ReleaseAll();
}
BENCHMARK(BM_PoolTemporariesPerFrame);

void BM_NewRenderTexturesPerFrame(benchmark::State& state)
{
    GetFixture();
    RenderTexture* textures[kTemporariesPerFrame];
    for (auto _ : state)
    {
        for (RenderTexture*& texture : textures)
        {
            texture = MakeRenderTexture();
            RenderTexture::SetActive(texture);
        }
        // The last texture made is still active here and must not be destroyed as the current
        // target. Destruction is inside the timing, as giving back is in the pool case.
        RenderTexture::SetActive(nullptr);
        for (RenderTexture* texture : textures)
            DestroyAndDeleteObject(texture);
    }
    state.SetItemsProcessed(state.iterations() * kTemporariesPerFrame);
}
BENCHMARK(BM_NewRenderTexturesPerFrame);
}  // namespace

BENCHMARK_MAIN();
