// A patch's vertices and index strip uploaded into a buffer of Mesa's OpenGL ES 2.0 device: the
// strip is refilled alone; a terrain renderer's drawn patches alone hold buffers, reused from its
// pool, and an unchanged frame uploads nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "TerrainFixture.h"

// Puts the terrain fixture on a real device, because the tests count the OpenGL calls that its
// vertex buffers make.
class PatchBufferGLES20Test : public TerrainTest
{
protected:
    void SetUp() override
    {
        AnnounceShaderClasses();
        TerrainTest::SetUp();
        Install<ScriptMapper>(kScriptMapperSlot);
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        // The context must be current before the device is created on it.
        GLES20TestContext::Shared().BindWithDefaultState();
        m_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(m_Device.get());
    }

    void TearDown() override
    {
        // The global pointer is cleared before the device is destroyed, so that nothing can reach
        // a dead device through it.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        // The capabilities are global and describe the device just destroyed; the defaults are put
        // back for the next test.
        gGraphicsCaps = GfxCapabilities();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
        TerrainTest::TearDown();
    }

    // Owns the device; SetCurrentGfxDevice is handed a plain pointer to it.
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
    // A patch has 17 x 17 vertices, 16 quads to a side.
    EXPECT_EQ(info.vertexCount, 289);
    // An upload may go through either call, so the two are added up here and in the checks below.
    const int vertexUploads = counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData);
    EXPECT_GT(vertexUploads, 0);
    counter.Reset();
    heightmap.UpdatePatchIndices(*vbo, info, 1, 0, 0, 5);
    EXPECT_EQ(info.indexCount, static_cast<int>(GetIndicesForEdgeMask(5).count));
    EXPECT_EQ(info.primitive, 1);
    // One upload means the strip went up by itself; refilling the vertices as well would make it
    // at least two.
    EXPECT_EQ(counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData), 1) << counter.Describe();
    EXPECT_EQ(counter.Count(kGLES20_GenBuffers), 1) << "one index buffer, the vertex one kept";
    counter.Reset();
    heightmap.UpdatePatchIndices(*vbo, info, 1, 0, 0, 15);
    EXPECT_EQ(info.indexCount, static_cast<int>(GetIndicesForEdgeMask(15).count));
    EXPECT_EQ(counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData), 1) << counter.Describe();
    // The second mask change writes into the index buffer that the first one created.
    EXPECT_EQ(counter.Count(kGLES20_GenBuffers), 0);
    // The buffer belongs to the device that made it, so it is given back before TearDown destroys
    // that device.
    m_Device->DeleteVBO(vbo);
}

namespace
{
// Draws every renderer of the frame's list, as the render loop does.
void DrawAll(const IntermediateRenderers& list)
{
    // Binding the position alone is enough, because the tests look at buffer traffic and not at
    // pixels.
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
    for (size_t i = 0; i < list.GetCount(); ++i)
        list.GetNodes()[i].renderer->Render(0, bindings);
}

// Every patch that holds a buffer is drawn.
int BuffersOutsideDrawnPatches(const TerrainRenderer& renderer)
{
    // Counts the patches that break the rule, so zero means that it holds.
    int outside = 0;
    for (const QuadTreeNode& patch : renderer.GetPatches())
        outside += patch.vbo && patch.state != QuadTreeNode::kDrawn;
    return outside;
}
}  // namespace

TEST_F(PatchBufferGLES20Test, OnlyDrawnPatchesHoldBuffersReusedFromThePool)
{
    TerrainData* terrain = NewTerrain(129);
    terrain->GetHeightmap().SetSize(Vector3f(128.0f, 40.0f, 128.0f));
    std::vector<float> heights(129 * 129);
    // The waves run between 0.1 and 0.9 of the height. On flat ground a coarse patch would be as
    // exact as a fine one, and nothing would call for fine patches near the camera.
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = 0.5f + 0.4f * std::sin(static_cast<float>(i % 129) * 0.3f) * std::cos(static_cast<float>(i / 129) * 0.2f);
    terrain->GetHeightmap().SetHeights(0, 0, 129, 129, heights.data(), false);
    TerrainRenderer renderer(PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
    IntermediateRenderers frame;
    // One frame up to the drawing: the levels are chosen for the camera, then constrained, and
    // only then are the patches queued. The list is emptied first, so its count belongs to this
    // frame alone. Drawing is left to DrawAll.
    auto pass = [&](const Vector3f& camera) {
        frame.Clear();
        renderer.SetupLOD(camera, 60.0f, 0.3f, 480.0f, 0, 5.0f, 1000.0f);
        renderer.EnforceLODConstraints();
        renderer.Render(0, false, nullptr, frame);
    };
    size_t drawn = 0;
    auto countDrawn = [&] {
        drawn = 0;
        for (const QuadTreeNode& patch : renderer.GetPatches())
            drawn += patch.state == QuadTreeNode::kDrawn;
    };

    // Close to a corner: fine patches there.
    pass(Vector3f(2.0f, 25.0f, 2.0f));
    countDrawn();
    // Guards the rest of the test: the later view can draw fewer patches only if this one draws a
    // fair number.
    ASSERT_GT(drawn, 4u);
    EXPECT_EQ(frame.GetCount(), drawn) << "one splat pass (no terrain shaders: Diffuse alone)";
    DrawAll(frame);
    int holding = 0;
    for (const QuadTreeNode& patch : renderer.GetPatches())
        holding += patch.vbo != nullptr;
    // Together with the next check this makes the match exact: as many buffers as drawn patches,
    // and none held elsewhere.
    EXPECT_EQ(static_cast<size_t>(holding), drawn);
    EXPECT_EQ(BuffersOutsideDrawnPatches(renderer), 0);

    // From afar fewer patches draw: the others' buffers go back to the pool and are taken again.
    GLCallCounter counter;
    pass(Vector3f(64.0f, 400.0f, -300.0f));
    countDrawn();
    EXPECT_LT(drawn, static_cast<size_t>(holding));
    EXPECT_EQ(BuffersOutsideDrawnPatches(renderer), 0);
    DrawAll(frame);
    // The counter was started after the first frame, so its buffers are not included. The far view
    // needs fewer buffers than that frame left behind, so the pool can serve it without creating
    // one.
    EXPECT_EQ(counter.Count(kGLES20_GenBuffers), 0) << counter.Describe();
    EXPECT_EQ(BuffersOutsideDrawnPatches(renderer), 0);
    // The near view filled more buffers than the far view draws, and the surplus waits in the
    // pool.
    EXPECT_GT(renderer.GetFreeBufferCount(), 0u);

    // The same view again uploads nothing.
    counter.Reset();
    pass(Vector3f(64.0f, 400.0f, -300.0f));
    DrawAll(frame);
    EXPECT_EQ(counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData), 0) << counter.Describe();

    // A lost device: every buffer goes, and the next draw fills new ones.
    renderer.UnloadBuffers();
    // Unloading has to empty both places a buffer can be: the pool, and the patches checked next.
    EXPECT_EQ(renderer.GetFreeBufferCount(), 0u);
    for (const QuadTreeNode& patch : renderer.GetPatches())
        EXPECT_EQ(patch.vbo, nullptr);
    pass(Vector3f(64.0f, 400.0f, -300.0f));
    DrawAll(frame);
    EXPECT_EQ(BuffersOutsideDrawnPatches(renderer), 0);
    frame.Clear();
    // No terrain shaders are registered in this fixture, so the renderer is expected to report it
    // and fall back on Diffuse.
    EXPECT_TRUE(m_Log.Contains("Unable to find shaders used for the terrain engine."));
}
