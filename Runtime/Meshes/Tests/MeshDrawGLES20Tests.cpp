// A mesh drawn through its own device buffer on Mesa's OpenGL ES 2.0: the pixels its triangles
// cover take its vertex colours, and only those.

#include <gtest/gtest.h>

#include <memory>

#include "MeshFixture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/TestShaderPropertyNames.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

namespace
{
// Pixels are compared as one word with red in the lowest byte and alpha in the highest, so opaque
// red is 0xFF0000FF and opaque green 0xFF00FF00.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlack = 0xFF000000u;

constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

class MeshDrawGLES20Test : public MeshTest
{
protected:
    static GLES20TestContext& Context() { return GLES20TestContext::Shared(); }

    void SetUp() override
    {
        MeshTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, with m_Device still
        // null.
        ASSERT_EQ("", Context().Error());
        // OpenGL ES calls need a current context, so the context is bound before the device is
        // created.
        Context().BindWithDefaultState();
        GLES20PlatformInfo platform;
        platform.systemMemoryMB = 1024;
        m_Device.reset(CreateGLES20Device(platform));
        SetCurrentGfxDevice(m_Device.get());
        // Drops what was logged up to here, so the empty-log check at the end of the test is not
        // upset by messages from creating the device.
        m_Log.Clear();
        PrepareFlatDrawing(*m_Device);
    }

    void TearDown() override
    {
        // The meshes give their buffers back to the device before it goes.
        MeshTest::TearDown();
        // The global pointer is cleared first, so it never refers to a destroyed device.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        // The capabilities are global and outlive the device; later tests in the same process
        // start from the defaults again.
        gGraphicsCaps = GfxCapabilities();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
    }

    TestShaderPropertyNames m_Names;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

TEST_F(MeshDrawGLES20Test, ADrawnMeshCoversItsPixels)
{
    // Two quads in clip space: red over the lower left quarter, green over the upper right one.
    Mesh* mesh = NewMesh();
    const Vector3f positions[] = {{-1, -1, 0}, {0, -1, 0}, {0, 0, 0}, {-1, 0, 0},
                                  {0, 0, 0},   {1, 0, 0},  {1, 1, 0}, {0, 1, 0}};
    const ColorRGBABytes red(255, 0, 0, 255);
    const ColorRGBABytes green(0, 255, 0, 255);
    const ColorRGBABytes colors[] = {red, red, red, red, green, green, green, green};
    mesh->SetVertices(positions, 8);
    mesh->SetColors32(colors, 8);
    mesh->SetSubMeshCount(2);
    const uint32_t lower[] = {0, 1, 2, 0, 2, 3};
    // Indices count from the start of the whole vertex array, not from the sub-mesh's first
    // vertex, so the second quad names 4 to 7.
    const uint32_t upper[] = {4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(lower, 6, 0, kPrimitiveTriangles));
    // OpenGL ES 2.0 has no quad primitive, so this sub-mesh also checks that quads reach the
    // screen in some other form.
    ASSERT_TRUE(mesh->SetIndices(upper, 4, 1, kPrimitiveQuads));
    mesh->OnLoaded(kLoadModeCreatedByCode);

    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
    bindings.Bind(kShaderChannelColor, kVertexCompColor);
    VBO* buffer = mesh->GetVertexBuffer(Bit(kShaderChannelVertex) | Bit(kShaderChannelColor));
    ASSERT_NE(nullptr, buffer);
    const SubMesh& first = mesh->GetSubMesh(0);
    buffer->DrawVBO(bindings, first.firstByte, first.indexCount, GfxPrimitiveType(first.topology), first.firstVertex, first.vertexCount);
    EXPECT_EQ(kRed, Context().ReadPixel(2, 2));
    EXPECT_EQ(kRed, Context().ReadPixel(6, 6));
    // The green quad is not drawn yet, so its area still shows the background.
    EXPECT_EQ(kBlack, Context().ReadPixel(13, 13));
    EXPECT_EQ(kBlack, Context().ReadPixel(2, 13));

    const SubMesh& second = mesh->GetSubMesh(1);
    buffer->DrawVBO(bindings, second.firstByte, second.indexCount, GfxPrimitiveType(second.topology), second.firstVertex,
                    second.vertexCount);
    EXPECT_EQ(kGreen, Context().ReadPixel(13, 13));
    EXPECT_EQ(kGreen, Context().ReadPixel(9, 9));
    // The second draw must leave the first one's pixels alone, and the lower right quarter, which
    // neither quad covers, stays black.
    EXPECT_EQ(kRed, Context().ReadPixel(2, 2));
    EXPECT_EQ(kBlack, Context().ReadPixel(13, 2));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}
} // namespace
