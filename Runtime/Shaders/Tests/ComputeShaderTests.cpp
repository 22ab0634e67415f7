/*
 * Tests compute shaders and compute buffers without a real compute device. The shader tests share
 * one small shader built by the fixture and follow its values from the setters into the constant
 * data, the dirty mask and the kernel records, then through dispatch and the stored form. The
 * buffer tests need only a recording device made current, and cover IDs, the sizes of data
 * transfers and release from another thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name.Init(name);
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderParam Param(const char* name, int offset)
{
    ComputeShaderParam param;
    param.name.Init(name);
    param.offset = offset;
    return param;
}

class ComputeShaderTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        ConnectShaders();
        PlayerTest::SetUp();
    }

    // Two constant buffers ("Globals" 16 bytes with "scale" at 0 and "tint" at 8; "Extra" 8 bytes
    // with "scale" at 4) and two kernels: "Main" binds Globals at 2 and reads a texture and a
    // buffer, "Blur" binds nothing.
    ComputeShader& Shader()
    {
        ComputeShader& shader = *Create<ComputeShader>();
        ComputeShaderCB globals;
        globals.name.Init("Globals");
        globals.byteSize = 16;
        globals.params = {Param("scale", 0), Param("tint", 8)};
        ComputeShaderCB extra;
        extra.name.Init("Extra");
        extra.byteSize = 8;
        extra.params = {Param("scale", 4)};
        shader.GetConstantBuffers() = {globals, extra};
        ComputeShaderKernel main;
        main.name.Init("Main");
        // No constant buffer is called "Unknown", so this entry exercises a binding that has
        // nothing to resolve to.
        main.cbs = {Resource("Globals", 2), Resource("Unknown", 5)};
        main.textures = {Resource("Source", 0)};
        main.inBuffers = {Resource("Points", 1)};
        main.outBuffers = {Resource("Result", 3)};
        ComputeShaderKernel blur;
        blur.name.Init("Blur");
        shader.GetKernels() = {main, blur};
        // Loading builds the kernel records and the constant data from the lists, so the lists
        // must be complete by now.
        shader.OnLoaded(kLoadedOnMainThread);
        return shader;
    }

    // The offset counts from the start of the joined constant data, where Globals takes bytes 0 to
    // 15 and Extra 16 to 23; Extra's "scale" is therefore at 16 + 4 = 20. The bytes are copied out
    // because the storage is not an array of floats.
    static float FloatAt(const ComputeShader& shader, size_t offset)
    {
        float value;
        std::memcpy(&value, shader.GetConstantData().data() + offset, sizeof(value));
        return value;
    }
};

TEST_F(ComputeShaderTest, KernelsAreFoundByNameAndBindTheirBuffersByName)
{
    ComputeShader& shader = Shader();
    EXPECT_EQ(0, shader.FindKernel(FastPropertyName("Main")));
    EXPECT_EQ(1, shader.FindKernel(FastPropertyName("Blur")));
    EXPECT_EQ(-1, shader.FindKernel(FastPropertyName("Missing")));
    EXPECT_EQ(-1, shader.FindKernel(FastPropertyName())) << "the null name";
    const ComputeShader::KernelRecord& main = shader.GetKernelRecords()[0];
    // The bind points are indexed by the shader's constant buffers, not by the kernel's own
    // entries: 0 is Globals and 1 is Extra.
    EXPECT_EQ(2, main.cbBindPoints[0]);
    EXPECT_EQ(-1, main.cbBindPoints[1]) << "Main does not bind Extra; the unknown name is skipped";
    EXPECT_EQ(24u, shader.GetConstantData().size());
    EXPECT_EQ(16, shader.GetConstantBufferOffset(1));
}

TEST_F(ComputeShaderTest, ValuesAreWrittenIntoEveryBufferHoldingTheNameUntilOneDoesNotFit)
{
    ComputeShader& shader = Shader();
    const float half = 0.5f;
    shader.SetValueParam(FastPropertyName("scale"), 4, &half);
    EXPECT_EQ(0.5f, FloatAt(shader, 0)) << "Globals";
    EXPECT_EQ(0.5f, FloatAt(shader, 20)) << "Extra";
    // One bit per constant buffer: 1 for Globals and 2 for Extra.
    EXPECT_EQ(3u, shader.GetDirtyMask());

    // Eight bytes from offset 0 end just before "tint" at 8, so the check on "tint" below still
    // finds its initial 0.
    const float pair[2] = {1.0f, 2.0f};
    shader.SetValueParam(FastPropertyName("scale"), 8, pair);
    EXPECT_EQ(1.0f, FloatAt(shader, 0)) << "fits Globals";
    EXPECT_EQ(0.5f, FloatAt(shader, 20)) << "offset 4 + 8 bytes does not fit Extra: the write stops there";

    const float four[4] = {9, 9, 9, 9};
    shader.SetValueParam(FastPropertyName("tint"), 16, four);
    EXPECT_EQ(0.0f, FloatAt(shader, 8)) << "8 + 16 is past Globals' 16 bytes";
    shader.SetValueParam(FastPropertyName("nothing"), 4, &half);
    EXPECT_EQ(1.0f, FloatAt(shader, 0)) << "an undeclared name changes nothing";
}

// An output slot can hold a texture or a buffer, and the flag bit in its bind point tells which
// was set last.
TEST_F(ComputeShaderTest, TexturesAndBuffersFillTheFirstSlotOfTheirNameAndOutputsKeepTheKind)
{
    ComputeShader& shader = Shader();
    shader.SetTextureParam(0, FastPropertyName("Source"), 7);
    shader.SetBufferParam(0, FastPropertyName("Points"), 11);
    shader.SetTextureParam(0, FastPropertyName("Result"), 8);
    const ComputeShader::KernelRecord& main = shader.GetKernelRecords()[0];
    EXPECT_EQ(7, main.textures[0].second.id);
    EXPECT_EQ(11, main.inBuffers[0].second.id);
    EXPECT_EQ(8, main.outBuffers[0].texture);
    EXPECT_EQ(3u | ComputeShader::kTextureBindBit, main.outBuffers[0].bindPoint) << "a texture at the output";
    shader.SetBufferParam(0, FastPropertyName("Result"), 12);
    EXPECT_EQ(12, main.outBuffers[0].buffer);
    EXPECT_EQ(3u, main.outBuffers[0].bindPoint) << "a buffer again";
    // The shader has kernels 0 and 1, so 2 is the first index past the end; -1 is what FindKernel
    // answers for a missing name.
    for (int kernel : {2, -1, 1000})
    {
        shader.SetTextureParam(kernel, FastPropertyName("Source"), 99);
        shader.SetBufferParam(kernel, FastPropertyName("Points"), 99);
    }
    EXPECT_EQ(7, main.textures[0].second.id) << "kernels outside the list are ignored";
}

TEST_F(ComputeShaderTest, DispatchIsRefusedWithoutComputeAndOtherwiseSettlesTheKernelsBuffers)
{
    ComputeShader& shader = Shader();
    const float one = 1.0f;
    shader.SetValueParam(FastPropertyName("scale"), 4, &one);
    {
        LogCapture log;
        shader.DispatchComputeShader(0, 1, 1, 1);
        shader.DispatchComputeShader(0, 1, 1, 1);
        EXPECT_EQ(2, log.Count("Platform does not support compute shaders")) << "once per call";
    }
    // A refused dispatch uploads nothing, so both buffers stay marked for a later one.
    EXPECT_EQ(3u, shader.GetDirtyMask());
    // A device with compute programs uploads what the kernel binds and leaves the rest dirty.
    const bool hadCompute = gGraphicsCaps.hasComputePrograms;
    // The capabilities are global to the process, so the former value is put back once the
    // dispatches are done.
    gGraphicsCaps.hasComputePrograms = true;
    shader.DispatchComputeShader(5, 1, 1, 1);
    EXPECT_EQ(3u, shader.GetDirtyMask()) << "an unknown kernel does nothing";
    // Main binds only Globals, so bit 0 is cleared and the mask goes from 3 to 2.
    shader.DispatchComputeShader(0, 1, 1, 1);
    gGraphicsCaps.hasComputePrograms = hadCompute;
    EXPECT_EQ(2u, shader.GetDirtyMask()) << "Globals uploaded, Extra still dirty";
}

TEST_F(ComputeShaderTest, TheStoredFormRoundTripsAndALoadStartsWithoutBindings)
{
    ComputeShader& source = Shader();
    source.GetKernels()[0].code = {1, 2, 3};
    // A binding other than 0 on the source, so that the 0 found in the copy shows that bindings
    // are not stored.
    source.SetTextureParam(0, FastPropertyName("Source"), 7);
    ComputeShader& copy = *Create<ComputeShader>();
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    copy.OnLoaded(kLoadedOnMainThread);
    ASSERT_EQ(2u, copy.GetKernels().size());
    EXPECT_EQ((std::vector<UInt8>{1, 2, 3}), copy.GetKernels()[0].code);
    EXPECT_EQ(0, copy.FindKernel(FastPropertyName("Main")));
    EXPECT_EQ(4, copy.GetConstantBuffers()[1].params[0].offset);
    EXPECT_EQ(0, copy.GetKernelRecords()[0].textures[0].second.id);
    const std::vector<std::string> tree = DescribeTypeTreeNode(BuildTypeTreeOf(copy), "kernels.Array.data");
    ASSERT_FALSE(tree.empty());
}

TEST_F(ComputeShaderTest, StoredListsPastTheRecordsLimitKeepTheirFirstEntriesAndSaySo)
{
    ComputeShader& shader = *Create<ComputeShader>();
    shader.SetName("Wide");
    // Four more than the 16 that are used. The first three get a negative size, the largest int
    // and exactly the permitted maximum, to try both sides of the size check.
    std::vector<ComputeShaderCB> buffers(20);
    for (ComputeShaderCB& buffer : buffers)
    {
        buffer.name.Init("Buffer");
        buffer.byteSize = 4;
    }
    buffers[0].byteSize = -4;
    buffers[1].byteSize = 0x7FFFFFFF;
    buffers[2].byteSize = ComputeShader::kMaxConstantBufferSize;
    shader.GetConstantBuffers() = buffers;
    LogCapture log;
    shader.OnLoaded(kLoadedOnMainThread);
    EXPECT_TRUE(log.Contains("Compute shader 'Wide' has 20 constant buffers; only the first 16 are used"));
    EXPECT_TRUE(log.Contains("constant buffer 0 has -4 bytes, outside 0 to 65536; it is left empty"));
    EXPECT_TRUE(log.Contains("constant buffer 1 has 2147483647 bytes"));
    // Of the 16 buffers used, 0 and 1 are left empty, 2 has 65536 bytes and 3 to 15 have 4 each:
    // 65536 + 52 = 65588.
    EXPECT_EQ(size_t(65536 + 13 * 4), shader.GetConstantData().size()) << "the largest size a device binds is kept";
}

// Buffers get their IDs from the current device.
class ComputeBufferTest : public testing::Test
{
protected:
    void SetUp() override { SetCurrentGfxDevice(&m_Device); }
    // The device is a member of the fixture, so it must stop being current before the fixture is
    // destroyed.
    void TearDown() override { SetCurrentGfxDevice(nullptr); }
    RecordingGfxDevice m_Device;
};

TEST_F(ComputeBufferTest, BuffersMadeOneAfterTheOtherGetConsecutiveIDs)
{
    ComputeBuffer first(1, 4, 0);
    ComputeBuffer second(1, 4, 0);
    EXPECT_NE(0, first.GetBufferID());
    EXPECT_EQ(first.GetBufferID() + 1, second.GetBufferID());
}

TEST_F(ComputeBufferTest, DataCallsMoveWholeElementsThatFit)
{
    ComputeBuffer buffer(4, 16, 0);
    const std::vector<float> data(10);
    struct Case
    {
        size_t bytes;
        size_t moved;
    };
    // The buffer has 4 elements of 16 bytes. 40 bytes hold two whole elements, so 32 are moved;
    // 1000 is capped at the buffer's 64; 15 is less than one element and moves nothing.
    const Case cases[] = {{40, 32}, {64, 64}, {1000, 64}, {15, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.moved, buffer.SetData(data.data(), c.bytes)) << c.bytes;
    EXPECT_EQ(0u, buffer.SetData(nullptr, 40)) << "no data";
    // Filled with a value other than 0, so that a write by GetData would show.
    std::vector<float> out(10, 3.0f);
    EXPECT_EQ(32u, buffer.GetData(out.data(), 40));
    EXPECT_EQ(3.0f, out[0]) << "the device holds no storage, so nothing is read back";
}

TEST_F(ComputeBufferTest, FinalisedBuffersWaitForTheMainThreadsFrame)
{
    ConnectShaders();
    ComputeBuffer* buffer = new ComputeBuffer(1, 4, 0);
    // The buffer is handed over for destruction here, so the test does not delete it. Joining
    // before the count makes sure that the request is already queued.
    std::thread finalizer([buffer] { DestroyComputeBufferFromAnyThread(buffer); });
    finalizer.join();
    EXPECT_EQ(1u, CountQueuedMainThreadReleases());
    // Stands in for the point in the main thread's frame where queued releases are carried out.
    RunQueuedMainThreadReleases();
    EXPECT_EQ(0u, CountQueuedMainThreadReleases());
}
}  // namespace
