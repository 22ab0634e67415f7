// A patch's vertices and index strip uploaded into a buffer of Mesa's OpenGL ES 2.0 device: the
// strip is refilled alone.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "TerrainFixture.h"

class PatchBufferGLES20Test : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        GLES20TestContext::Shared().Bind();
        m_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(m_Device.get());
    }

    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        gGraphicsCaps = GfxCapabilities();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
        TerrainTest::TearDown();
    }

    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

TEST_F(PatchBufferGLES20Test, AnEdgeMaskChangeUploadsTheStripAlone)
{
    TerrainData* terrain = NewTerrain(65);
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetSize(Vector3f(64.0f, 10.0f, 64.0f));
    VBO* vbo = m_Device->CreateVBO();
    ASSERT_NE(vbo, nullptr);
    PatchDrawInfo info;
    GLCallCounter counter;
    heightmap.UpdatePatchMesh(*vbo, info, 1, 0, 0, 15, nullptr);
    EXPECT_EQ(info.vertexCount, 289);
    const int vertexUploads = counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData);
    EXPECT_GT(vertexUploads, 0);
    counter.Reset();
    heightmap.UpdatePatchIndices(*vbo, info, 1, 0, 0, 5);
    EXPECT_EQ(info.indexCount, static_cast<int>(GetIndicesForEdgeMask(5).count));
    EXPECT_EQ(info.primitive, 1);
    EXPECT_EQ(counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData), 1) << counter.Describe();
    EXPECT_EQ(counter.Count(kGLES20_GenBuffers), 1) << "one index buffer, the vertex one kept";
    counter.Reset();
    heightmap.UpdatePatchIndices(*vbo, info, 1, 0, 0, 15);
    EXPECT_EQ(info.indexCount, static_cast<int>(GetIndicesForEdgeMask(15).count));
    EXPECT_EQ(counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData), 1) << counter.Describe();
    EXPECT_EQ(counter.Count(kGLES20_GenBuffers), 0);
    m_Device->DeleteVBO(vbo);
}
