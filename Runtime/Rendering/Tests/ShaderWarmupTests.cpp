#include <gtest/gtest.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Rendering/ShaderWarmup.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
// Stands for the shader classes: the passes are tags, and applying one records the global keywords.
struct Shaders
{
    static std::vector<WarmupShader>& Loaded()
    {
        static std::vector<WarmupShader> s_Shaders;
        return s_Shaders;
    }
    static std::vector<std::pair<int, uint64_t>>& Applied()
    {
        static std::vector<std::pair<int, uint64_t>> s_Applied;
        return s_Applied;
    }
    static const VertexChannelBindings* Apply(const void* pass)
    {
        static VertexChannelBindings s_Channels;
        const int tag = *static_cast<const int*>(pass);
        Applied().push_back({tag, GetGlobalShaderKeywordSet().GetMask()});
        // Pass 99 cannot be set on this device.
        return tag == 99 ? nullptr : &s_Channels;
    }
};

class ShaderWarmupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitBuiltinParamNames();
        SetCurrentGfxDevice(&m_Device);
        Shaders::Loaded().clear();
        Shaders::Applied().clear();
        GetShaderWarmupServices().collectShaders = [](std::vector<WarmupShader>& out) { out = Shaders::Loaded(); };
        GetShaderWarmupServices().applyPass = &Shaders::Apply;
    }
    void TearDown() override
    {
        GetShaderWarmupServices() = ShaderWarmupServices();
        GetGlobalShaderKeywordSet().Reset();
        SetCurrentGfxDevice(nullptr);
        CleanupBuiltinParamNames();
    }
    RecordingDynamicVBO& Buffer() { return static_cast<RecordingDynamicVBO&>(m_Device.GetDynamicVBO()); }

    RecordingGfxDevice m_Device;
    LogCapture m_Log;
    int m_Tags[4] = {1, 2, 3, 99};
    int m_Caches[2] = {0, 0};
};

TEST_F(ShaderWarmupTest, EveryPassAndRecordedVariantIsDrawnOnceAndTheLineCountsThem)
{
    WarmupShader first;
    first.passes.push_back({&m_Tags[0], nullptr, {}});
    first.passes.push_back({&m_Tags[1], &m_Caches[0], {0x1, 0x6, 0x8}});
    // A second pass over the same variant cache adds nothing.
    first.passes.push_back({&m_Tags[2], &m_Caches[0], {0x10}});
    WarmupShader second;
    second.passes.push_back({&m_Tags[0], nullptr, {}});
    second.passes.push_back({&m_Tags[3], nullptr, {}});
    Shaders::Loaded() = {first, second};
    GetGlobalShaderKeywordSet().SetMask(0x100);

    WarmupAllShaders();

    const std::vector<std::pair<int, uint64_t>> expected = {{1, 0x100}, {2, 0x1}, {2, 0x6}, {2, 0x8}, {99, 0x100}};
    EXPECT_EQ(expected, Shaders::Applied());
    EXPECT_EQ(0x100u, GetGlobalShaderKeywordSet().GetMask()) << "the keywords are put back after each shader";
    ASSERT_EQ(1u, Buffer().GetRequests().size());
    EXPECT_EQ(63u, Buffer().GetRequests()[0].channelMask);
    EXPECT_EQ(3u, Buffer().GetRequests()[0].maxVertices);
    EXPECT_EQ(0u, Buffer().GetRequests()[0].maxIndices);
    EXPECT_EQ(4u, Buffer().GetDraws().size());
    for (uint8_t byte : Buffer().GetDraws()[0].vertexBytes)
        ASSERT_EQ(0, byte);
    ASSERT_EQ(1u, m_Log.Messages().size());
    EXPECT_EQ(0u, m_Log.Messages()[0].find("Shader warmup: 2 shaders 4 combinations "));
}

TEST_F(ShaderWarmupTest, NoRoomForTheTriangleMeansNoWarmup)
{
    WarmupShader shader;
    shader.passes.push_back({&m_Tags[0], nullptr, {}});
    Shaders::Loaded() = {shader};
    Buffer().RefuseNextChunk();
    WarmupAllShaders();
    EXPECT_TRUE(Shaders::Applied().empty());
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(ShaderWarmupTest, TheDeviceMatricesArePutBack)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    m_Device.SetProjectionMatrix(projection);
    WarmupAllShaders();
    EXPECT_TRUE(CompareApproximately(projection, m_Device.GetProjectionMatrix()));
}
}  // namespace
