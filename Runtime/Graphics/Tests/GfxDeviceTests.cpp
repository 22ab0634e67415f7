/*
 * Exercises the parts of the graphics device that need no real back end, through a recording
 * device that notes the calls reaching it. Descriptors, shader parameter tables, texture IDs,
 * buffers and statistics go in through the device's public calls, and the tests read back cached
 * objects, stored values or recorded call names. Texture IDs and the graphics capabilities are
 * shared by the whole process, so tests that touch them use relative checks, a fresh process, or a
 * save and restore. Buffer lists, descriptor defaults and screen memory are also tested on their
 * own, without a device.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
// GoogleTest builds a new fixture object for each test, so the state caches and the recorded call
// list start empty. That is what lets tests compare absolute counts such as 1 or 4.
class GfxDeviceTest : public testing::Test
{
protected:
    RecordingGfxDevice device;
};

TEST_F(GfxDeviceTest, EqualDescriptorsShareOneStateObject)
{
    BlendStateDesc blend;
    // A second object with the same contents shows that the cache compares contents and not
    // addresses.
    BlendStateDesc sameBlend;
    EXPECT_EQ(device.CreateBlendState(blend), device.CreateBlendState(sameBlend));
    DepthStateDesc depth;
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(DepthStateDesc()));
    StencilStateDesc stencil;
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(StencilStateDesc()));
    RasterStateDesc raster;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(RasterStateDesc()));
    EXPECT_EQ(1u, device.GetBlendStateCount());
}

TEST_F(GfxDeviceTest, DescriptorsDifferingInAnyByteGetTheirOwnStateObject)
{
    BlendStateDesc base;
    const DeviceBlendState* baseState = device.CreateBlendState(base);

    BlendStateDesc alphaToMask = base;
    alphaToMask.alphaToMask = 1;
    // The default mask is 15, so 7 differs from it in a single bit.
    BlendStateDesc writeMask = base;
    writeMask.renderTargetWriteMask = 7;
    BlendStateDesc alphaTest = base;
    alphaTest.alphaTest = kFuncGreater;
    for (const BlendStateDesc* desc : {&alphaToMask, &writeMask, &alphaTest})
    {
        const DeviceBlendState* state = device.CreateBlendState(*desc);
        EXPECT_NE(baseState, state);
        // memcmp also covers any padding bytes, so the state object has to keep an exact byte copy
        // of the descriptor it was made from.
        EXPECT_EQ(0, std::memcmp(desc, &state->sourceState, sizeof(BlendStateDesc)));
    }
    // The base and its three variants make four entries.
    EXPECT_EQ(4u, device.GetBlendStateCount());

    RasterStateDesc biased;
    biased.depthBias = 1.0f;
    EXPECT_NE(device.CreateRasterState(RasterStateDesc()), device.CreateRasterState(biased));
}

TEST(GfxStateDescTest, DefaultsAreTheShaderRuntimeDefaults)
{
    const BlendStateDesc blend;
    EXPECT_EQ(kBlendOne, blend.srcBlend);
    EXPECT_EQ(kBlendZero, blend.dstBlend);
    EXPECT_EQ(kBlendOne, blend.srcBlendAlpha);
    EXPECT_EQ(kBlendZero, blend.dstBlendAlpha);
    EXPECT_EQ(kBlendOpAdd, blend.blendOp);
    EXPECT_EQ(kBlendOpAdd, blend.blendOpAlpha);
    EXPECT_EQ(15u, blend.renderTargetWriteMask);
    EXPECT_EQ(kFuncDisabled, blend.alphaTest);
    EXPECT_EQ(0, blend.alphaToMask);

    const DepthStateDesc depth;
    EXPECT_EQ(1, depth.depthWrite);
    EXPECT_EQ(kFuncLEqual, depth.depthFunc);

    const StencilStateDesc stencil;
    EXPECT_EQ(0, stencil.stencilEnable);
    EXPECT_EQ(255, stencil.readMask);
    EXPECT_EQ(255, stencil.writeMask);
    EXPECT_EQ(kFuncAlways, stencil.stencilFuncFront);
    EXPECT_EQ(kFuncAlways, stencil.stencilFuncBack);
    EXPECT_EQ(kStencilOpKeep, stencil.stencilZFailOpBack);

    const RasterStateDesc raster;
    EXPECT_EQ(kCullBack, raster.cullMode);
    EXPECT_EQ(0.0f, raster.depthBias);
    EXPECT_EQ(0.0f, raster.slopeScaledDepthBias);
}

TEST_F(GfxDeviceTest, WorldMatrixAndTypeSplitsNormalModeAndFlip)
{
    struct Case
    {
        int type;
        NormalizationMode mode;
        bool flip;
    };
    // The low two bits of the type choose the normalization mode and 4 adds the flip: 5 is 4 + 1,
    // so it gives kNormalizationScale with backface flip.
    const Case cases[] = {
        {0, kNormalizationDisabled, false}, {1, kNormalizationScale, false}, {2, kNormalizationFull, false},
        {4, kNormalizationDisabled, true},  {5, kNormalizationScale, true},  {6, kNormalizationFull, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Marking one element with the type makes each pass's matrix different, so a matrix left
        // over from the pass before would be noticed.
        matrix.m_Data[12] = float(c.type);
        device.SetWorldMatrixAndType(matrix, c.type);
        EXPECT_EQ(float(c.type), device.GetWorldMatrix().m_Data[12]);
        EXPECT_EQ(c.mode, device.GetNormalizationMode());
        EXPECT_EQ(c.flip, device.GetBackfaceFlip());
    }
    // The loop recorded a pair of calls per pass, so just the last pair is compared: the matrix
    // goes first, then the mode and flip. Both iterators must belong to one container, which
    // relies on GetCalls handing out a reference.
    EXPECT_EQ((std::vector<std::string>{"SetWorldMatrix", "SetNormalModeAndFlip"}),
              std::vector<std::string>(device.GetCalls().end() - 2, device.GetCalls().end()));
}

TEST_F(GfxDeviceTest, ScaleVectorIsTheFourthComponent)
{
    device.SetScaleVector(1.0f);
    const Vector4f& scale = device.GetBuiltinParamValues().GetScaleParam();
    EXPECT_EQ(0.0f, scale.x);
    EXPECT_EQ(0.0f, scale.y);
    EXPECT_EQ(0.0f, scale.z);
    EXPECT_EQ(1.0f, scale.w);
}

TEST_F(GfxDeviceTest, BuiltinValuesStartZeroWithLightPositionsOnX)
{
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        SCOPED_TRACE(i);
        const Vector4f& v = values.GetVectorParam(i);
        // The eight light positions lie one after another, and each starts as (1, 0, 0, 0) where
        // the other vectors start as all zeros.
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(lightPosition ? 1.0f : 0.0f, v.x);
        EXPECT_EQ(0.0f, v.y);
        EXPECT_EQ(0.0f, v.z);
        EXPECT_EQ(0.0f, v.w);
    }
    // Stored matrices start as zeros and not as the identity, so one that is read before it is set
    // collapses whatever it transforms.
    for (int i = 0; i < kShaderStoredMatCount; ++i)
        for (float element : values.GetMatrixParam(i).m_Data)
            EXPECT_EQ(0.0f, element);
    EXPECT_EQ(0.0f, values.GetScaleParam().w);
}

TEST_F(GfxDeviceTest, EveryStageReadsBuiltinsFromTheEmptyDefaultTable)
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        const BuiltinShaderParamIndices& indices = device.GetBuiltinParamIndices(ShaderType(stage));
        // A gpuIndex of -1 means that the stage's program does not use this built-in.
        for (const BuiltinShaderParamIndices::MatrixParamData& matrix : indices.mat)
            EXPECT_EQ(-1, matrix.gpuIndex);
        EXPECT_EQ(-1, indices.vec[kShaderScaleVector].gpuIndex);
    }
}

TEST_F(GfxDeviceTest, TheVertexProgramsTableServesItsBuiltins)
{
    // The built-in names have to be known before AddMatrixParam runs, so that the name given there
    // is filed in the built-in table.
    InitBuiltinParamNames();
    GpuProgramParameters params;
    params.AddMatrixParam(5, "glstate_matrix_mvp", 1, 4, 4, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    // The vertex stage is at position 1; the entries left out of the list are null.
    const GpuProgramParameters* paramsPerStage[kShaderTypeCount] = {nullptr, &params};
    const uint8_t* buffers[kShaderTypeCount] = {};
    device.SetShadersThreadable(programs, paramsPerStage, buffers);
    EXPECT_EQ(5, device.GetBuiltinParamIndices(kShaderVertex).mat[kShaderMatMVP].gpuIndex);
    EXPECT_EQ(-1, device.GetBuiltinParamIndices(kShaderFragment).mat[kShaderMatMVP].gpuIndex);

    // A null entry must bring back the empty default table. Otherwise the vertex stage would still
    // answer 5 from the previous parameters.
    const GpuProgramParameters* none[kShaderTypeCount] = {};
    device.SetShadersThreadable(programs, none, buffers);
    EXPECT_EQ(-1, device.GetBuiltinParamIndices(kShaderVertex).mat[kShaderMatMVP].gpuIndex);
}

// Texture IDs count from a process-wide counter, so the first one is checked in a fresh process.
TEST(GfxDeviceIdTest, FirstTextureAndComputeBufferIdsOfAProcess)
{
    // The threadsafe style runs the test binary again for the child process, so IDs taken by
    // earlier tests do not count there. A plain fork would inherit the advanced counter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations inside the child would not reach the parent, so the outcome travels in
    // the exit code: 0 when all three IDs match, 1 otherwise.
    EXPECT_EXIT(
        {
            RecordingGfxDevice fresh;
            const bool firstIsEleven = fresh.CreateTextureID() == 11 && fresh.CreateTextureID() == 12;
            const bool firstBufferIsOne = fresh.CreateComputeBufferID() == 1;
            std::exit(firstIsEleven && firstBufferIsOne ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(GfxDeviceTest, TextureIdsAreNeverReused)
{
    const TextureID first = device.CreateTextureID();
    // Other tests in this process may have taken IDs already, so only the lower bound is certain.
    EXPECT_GE(first, 11);
    device.FreeTextureID(first);
    const TextureID second = device.CreateTextureID();
    // If the freed ID were handed out again, a stale reference to it would mean another texture.
    // With first at 11, second has to be 12.
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(second, device.ResolveTextureID(second));
}

TEST_F(GfxDeviceTest, TextureIdsFromManyThreadsAreDistinct)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // The outer vector gets its full size before any thread starts and each thread appends to its
    // own inner vector, so the ID counter is the only thing the threads compete for.
    std::vector<std::vector<TextureID>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                taken[t].push_back(device.CreateTextureID());
        });
    for (std::thread& thread : threads)
        thread.join();
    // The set drops duplicates, so it holds all 8 * 2000 = 16000 IDs only if no two threads got
    // the same one.
    std::set<TextureID> all;
    for (const std::vector<TextureID>& ids : taken)
        all.insert(ids.begin(), ids.end());
    EXPECT_EQ(size_t(kThreads * kPerThread), all.size());
    EXPECT_GE(*all.begin(), 11);
}

TEST_F(GfxDeviceTest, RenderTargetSizesUpToTheMaximumAreValid)
{
    // The capabilities are global and outlive the test, so the old limit is put back at the end.
    // EXPECT checks do not leave the function, so a failed one still reaches that line.
    const int saved = gGraphicsCaps.maxRenderTextureSize;
    gGraphicsCaps.maxRenderTextureSize = 2048;
    EXPECT_TRUE(device.IsRenderTargetConfigValid(2048, 2048, 0, kDepthFormat24));
    EXPECT_TRUE(device.IsRenderTargetConfigValid(1, 2048, 0, kDepthFormatNone));
    EXPECT_FALSE(device.IsRenderTargetConfigValid(2049, 16, 0, kDepthFormatNone));
    EXPECT_FALSE(device.IsRenderTargetConfigValid(16, 2049, 0, kDepthFormatNone));
    // A negative size passed through as unsigned is far too large.
    EXPECT_FALSE(device.IsRenderTargetConfigValid(uint32_t(-1), 16, 0, kDepthFormatNone));
    gGraphicsCaps.maxRenderTextureSize = saved;
}

TEST_F(GfxDeviceTest, NativeTextureIdsComeFromRegistration)
{
    const TextureID never = device.CreateTextureID();
    EXPECT_EQ(0u, device.GetNativeTextureID(never));

    const TextureID texture = device.CreateTextureID();
    device.RegisterNativeTexture(texture, 77);
    EXPECT_EQ(77u, device.GetNativeTextureID(texture));
    // Registering the same texture again replaces the earlier native ID.
    device.RegisterNativeTexture(texture, 78);
    EXPECT_EQ(78u, device.GetNativeTextureID(texture));
    EXPECT_EQ(0u, device.GetNativeTexturePointer(texture)); // the back end's answer
}

TEST_F(GfxDeviceTest, CurrentDeviceIsClearedWhenItIsDestroyed)
{
    {
        // The device lives on the stack and is destroyed at the closing brace while it is still
        // the current one. Its destruction has to reset the global pointer, or CurrentGfxDevice
        // would return a dangling address.
        RecordingGfxDevice other;
        SetCurrentGfxDevice(&other);
        EXPECT_TRUE(IsGfxDeviceCreated());
        EXPECT_EQ(&other, CurrentGfxDevice());
    }
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(nullptr, CurrentGfxDevice());
}

TEST_F(GfxDeviceTest, OptionalOperationsHaveTheirBaseAnswers)
{
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_EQ(0u, device.GetBatchCacheHandle());
    EXPECT_EQ(0u, device.GetBatchCacheToken());
    EXPECT_EQ(0, device.GetDefaultRTFormat());
    EXPECT_EQ(2, device.GetDefaultHDRRTFormat());
    device.SetMaxBufferedFrames(3);
    EXPECT_EQ(3, device.GetMaxBufferedFrames());
    EXPECT_EQ(nullptr, device.GetBackBufferColorSurface());
    EXPECT_EQ(nullptr, device.GetActiveRenderTexture());
    EXPECT_FALSE(device.IsInsideFrame());
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST_F(GfxDeviceTest, RenderTargetsWithFlagsForwardToSetRenderTargets)
{
    RenderSurfaceHandle colors[1] = {nullptr};
    // The recorder sees the plain call, so the base version of the flags variant passes the
    // targets on to SetRenderTargets.
    device.SetRenderTargetsWithFlags(1, colors, nullptr, 0, -1, 0x4);
    EXPECT_EQ(1, device.CountCalls("SetRenderTargets"));
}

TEST_F(GfxDeviceTest, ThreadableDeviceRefusesMainThreadShaders)
{
    // The capture has to exist before the call, because it is what receives the error message.
    LogCapture capture;
    EXPECT_TRUE(device.IsThreadable());
    GpuProgram* programs[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, nullptr);
    EXPECT_EQ((std::vector<std::string>{
                  "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"}),
              capture.Messages());
    EXPECT_EQ(kConsoleError, capture.Entries()[0].kind);
}

TEST_F(GfxDeviceTest, BuffersAreListedUntilDeletedAndForgetTheirNamesOnRecreate)
{
    RecordingVBO* first = static_cast<RecordingVBO*>(device.CreateVBO());
    RecordingVBO* second = static_cast<RecordingVBO*>(device.CreateVBO());
    EXPECT_TRUE(first->IsInList());
    // Recreating resources notifies every listed buffer once, and each counts the call.
    device.RecreateResources();
    EXPECT_EQ(1, first->GetForgetCount());
    EXPECT_EQ(1, second->GetForgetCount());

    // The deleted buffer must leave the list, or the next notification would reach freed memory.
    // The remaining one then counts 2, one for each RecreateResources call.
    device.DeleteVBO(first);
    device.RecreateResources();
    EXPECT_EQ(2, second->GetForgetCount());
    device.DeleteVBO(second);
}

TEST(VBOListTest, BuffersLeaveTheirListWhenDestroyedOrMoved)
{
    VBOList list;
    VBOList other;
    RecordingVBO a;
    {
        // This buffer is destroyed at the end of the inner scope and unlinks itself, taking the
        // list from 2 to 1.
        RecordingVBO b;
        list.Add(a);
        list.Add(b);
        EXPECT_EQ(2u, list.Size());
    }
    EXPECT_EQ(1u, list.Size());
    // A buffer belongs to at most one list, so adding it here takes it out of the first one.
    // Notifying the first list then no longer reaches it.
    other.Add(a);
    EXPECT_EQ(0u, list.Size());
    EXPECT_EQ(1u, other.Size());
    list.NotifyAll();
    EXPECT_EQ(0, a.GetForgetCount());
    other.NotifyAll();
    EXPECT_EQ(1, a.GetForgetCount());
    // Clear unlinks the buffer without destroying it.
    other.Clear();
    EXPECT_FALSE(a.IsInList());
}

TEST(GfxDeviceStatsTest, ScreenMemoryFollowsTheScreenParams)
{
    GfxDeviceStats stats;
    EXPECT_EQ(64, stats.GetScreenWidth());
    EXPECT_EQ(64, stats.GetScreenHeight());
    // 64 * 64 pixels at 4 + 4 + 4 bytes for back, front and depth make 49152.
    EXPECT_EQ(49152, stats.GetScreenBytes());
    EXPECT_EQ(0, stats.GetAntiAliasingSamples());

    stats.SetScreenParams(1024, 768, 4, 4, 4, 0);
    EXPECT_EQ(9437184, stats.GetScreenBytes());
    // Samples multiply the back and depth buffers but not the front one: 1024 * 768 * (4 + 4 * (4
    // + 4)) = 28311552. A count of 0 is treated as one sample, which gives the 9437184 above.
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    EXPECT_EQ(28311552, stats.GetScreenBytes());
    // A value of -1 keeps the setting from the call before, here 4 samples.
    stats.SetScreenParams(1024, 768, 4, 4, 4, -1);
    EXPECT_EQ(4, stats.GetAntiAliasingSamples());
    EXPECT_EQ(28311552, stats.GetScreenBytes());
    stats.SetScreenParams(10, 10, -1, 2, -1, 1);
    EXPECT_EQ(4, stats.GetBackBufferBytes());
    EXPECT_EQ(2, stats.GetFrontBufferBytes());
    EXPECT_EQ(10 * 10 * (2 + 8), stats.GetScreenBytes());
}

TEST_F(GfxDeviceTest, StatsResetSaveAndRestore)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    device.AddBatchingStats(10, 30, 3);
    stats.AddDrawCall(5, 15);
    stats.ChangeRenderTextureBytes(4096);
    // The saved statistics are a copy, so the reset below leaves them alone.
    device.SaveStats();
    EXPECT_EQ(3u, device.GetSavedStats().GetCounters().batchedDrawCalls);

    device.ResetFrameStats();
    EXPECT_EQ(0u, stats.GetCounters().batchedDrawCalls);
    EXPECT_EQ(0u, stats.GetCounters().drawCalls);
    EXPECT_EQ(4096, stats.GetRenderTextureBytes()); // not a per-frame counter

    device.RestoreStats();
    // One AddBatchingStats call counts as one batch, however many draw calls it merged; here it
    // was 3.
    EXPECT_EQ(1u, stats.GetCounters().batches);
    EXPECT_EQ(10u, stats.GetCounters().batchedTriangles);
    EXPECT_EQ(30u, stats.GetCounters().batchedVertices);
    EXPECT_EQ(1u, stats.GetCounters().drawCalls);
    EXPECT_EQ(5u, stats.GetCounters().primitives);
}

TEST_F(GfxDeviceTest, StatsTimingAccumulatesOverItsWindow)
{
    device.BeginStatsTiming();
    EXPECT_TRUE(device.GetFrameStats().GetTiming().active);
    // The lower bound below allows a little clock rounding. The upper one leaves room for a busy
    // machine, yet a total kept in milliseconds would be at least 5 and fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.EndStatsTiming();
    const GfxDeviceStats::TimingWindow& timing = device.GetFrameStats().GetTiming();
    EXPECT_FALSE(timing.active);
    EXPECT_GE(timing.total, 0.004f);
    EXPECT_LT(timing.total, 5.0f);
}
}
