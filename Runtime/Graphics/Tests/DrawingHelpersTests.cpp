// The matrix stacks, procedural draws, the render target clear and the polygon paths.

#include <gtest/gtest.h>

#include "GLES20DeviceTest.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
// Calls the drawing helpers and checks the traces they leave: matrix values, log messages,
// recorded device calls, frame counters, a GL clear mask and a pixel. The matrix stacks and
// gGraphicsCaps are shared by the whole process, so the tests that change them put them back, the
// stacks by Reset and the capabilities in the fixture's TearDown. Translation gives each pushed
// matrix its own x offset, read back at row 0, column 3, so a wrong stack level shows as a wrong
// number.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return m;
}

// As the scripts' GL push and pop use them: all three stacks at once.
TEST(MatrixStackTest, SixteenNestedPushesKeepFifteenStates)
{
    LogCapture log;
    MatrixStack* stacks[] = {&GetMatrixStack(kWorldMatrixStack), &GetMatrixStack(kViewMatrixStack),
                             &GetMatrixStack(kProjectionMatrixStack)};
    for (MatrixStack* stack : stacks)
        ASSERT_TRUE(stack->GetTop().IsIdentity());
    for (int push = 1; push <= 16; ++push)
        for (MatrixStack* stack : stacks)
            stack->Push(Translation(float(push)));
    // One message per stack, from the sixteenth push. The pops then uncover 15 down to 1, so the
    // matrix of the first push has become the lowest state, and one more Pop reports an empty
    // stack and leaves the depth at 1.
    EXPECT_EQ(3, log.Count("Matrix stack full depth reached"));
    EXPECT_EQ(3, log.Count(""));
    for (int pop = 15; pop >= 1; --pop)
        for (MatrixStack* stack : stacks)
        {
            stack->Pop();
            EXPECT_EQ(float(pop), stack->GetTop().Get(0, 3)) << pop;
        }
    EXPECT_EQ(0, log.Count("Matrix stack empty"));
    for (MatrixStack* stack : stacks)
    {
        stack->Pop();
        EXPECT_EQ(1, stack->GetDepth());
    }
    EXPECT_EQ(3, log.Count("Matrix stack empty"));
    for (MatrixStack* stack : stacks)
        stack->Reset();
}

class ProceduralDrawTest : public testing::Test
{
protected:
    // The capabilities are global; without this reset a flag set by one test would let the next
    // one's refused draw through.
    void TearDown() override { gGraphicsCaps = GfxCapabilities(); }

    const GfxDeviceStats::DrawCounters& Counters() const { return m_Device.GetFrameStats().GetCounters(); }

    LogCapture m_Log;
    RecordingGfxDevice m_Device;
};

TEST_F(ProceduralDrawTest, InstancesNeedProceduralInstancing)
{
    DrawProcedural(m_Device, kPrimitiveTriangles, 6, 3);
    EXPECT_EQ(1, m_Log.Count("Can't do instanced Graphics.DrawProcedural"));
    EXPECT_EQ(0, m_Device.CountCalls("DrawWithoutGeometry"));
    EXPECT_EQ(0u, Counters().drawCalls);

    // A single instance needs no capability, so this call and the one after the flag is set both
    // reach the device: 6 x 1 + 6 x 3 = 24 vertices.
    DrawProcedural(m_Device, kPrimitiveTriangles, 6, 1);
    gGraphicsCaps.hasProceduralInstancing = true;
    DrawProcedural(m_Device, kPrimitiveTriangles, 6, 3);
    EXPECT_EQ(2, m_Device.CountCalls("DrawWithoutGeometry"));
    EXPECT_EQ(2u, Counters().drawCalls);
    EXPECT_EQ(24u, Counters().vertices);
    EXPECT_EQ(24u, Counters().triangles);
    EXPECT_EQ(24u, Counters().primitives);
}

TEST_F(ProceduralDrawTest, IndirectDrawsNeedBothCapabilitiesAndABuffer)
{
    const struct
    {
        bool instancing;
        bool indirect;
        ComputeBufferID buffer;
        const char* refusal;
    } cases[] = {
        {false, true, 5, "Can't do indirect Graphics.DrawProcedural"},
        {true, false, 5, "Can't do indirect Graphics.DrawProcedural"},
        {true, true, 0, "Graphics.DrawProcedural with invalid buffer"},
        {true, true, 5, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.buffer);
        m_Log.Clear();
        m_Device.ClearCalls();
        gGraphicsCaps.hasProceduralInstancing = c.instancing;
        gGraphicsCaps.hasIndirectDraws = c.indirect;
        DrawProceduralIndirect(m_Device, kPrimitiveTriangles, c.buffer, 0);
        EXPECT_EQ(c.refusal ? 1 : 0, c.refusal ? m_Log.Count(c.refusal) : m_Log.Count(""));
        EXPECT_EQ(c.refusal ? 0 : 1, m_Device.CountCalls("DrawWithoutGeometryIndirect"));
    }
    // The frame counters run on through the four cases, unlike the recorded calls, so this total
    // shows that one case drew.
    EXPECT_EQ(1u, Counters().drawCalls);
    EXPECT_EQ(1u, Counters().vertices);
}

TEST_F(GLES20DeviceTest, ClearRenderTargetPassesEveryFlag)
{
    GLCallCounter counter;
    // Static, so that the lambda can name it without a capture. It keeps its value between runs,
    // hence the assignment below.
    static GLbitfield s_Mask;
    s_Mask = 0;
    counter.GetForwardTable().Clear = [](GLbitfield mask) {
        s_Mask = mask;
        // Passing the call on keeps the clear real, so the pixel below can be read: red in the
        // lowest byte, alpha in the highest.
        GetLibraryGLES20Functions().Clear(mask);
    };
    ClearRenderTarget(*m_Device, kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT), s_Mask);
    EXPECT_EQ(0xFF0000FFu, Context().ReadPixel(3, 3));
}

TEST(Polygon2DTest, ANewPolygonIsTheUnitSquare)
{
    const Polygon2D polygon;
    ASSERT_EQ(1, polygon.GetPathCount());
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    EXPECT_EQ(-1.0f, polygon.GetPath(0)[0].x);
    EXPECT_EQ(1.0f, polygon.GetPath(0)[1].y);
    EXPECT_EQ(1.0f, polygon.GetPath(0)[3].x);
    EXPECT_EQ(-1.0f, polygon.GetPath(0)[3].y);
}

TEST(Polygon2DTest, SetPathOnlyWritesExistingPathsOrTheFirst)
{
    LogCapture log;
    const Polygon2D::Path triangle = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    Polygon2D polygon;
    polygon.SetPathCount(2);
    // Two paths have the indices 0 and 1, so 2 is the first one refused. A refusal adds no path
    // and leaves path 1 empty.
    polygon.SetPath(2, triangle);
    EXPECT_EQ(1, log.Count("Failed setting path. Index is out of bounds."));
    polygon.SetPath(-1, triangle);
    EXPECT_EQ(2, log.Count("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(2, polygon.GetPathCount());
    EXPECT_TRUE(polygon.GetPath(1).empty());
    polygon.SetPath(1, triangle);
    EXPECT_EQ(3u, polygon.GetPath(1).size());

    polygon.SetPathCount(0);
    // With no paths, index 0 creates the first one; index 1 is then still refused.
    polygon.SetPath(0, triangle);
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(3u, polygon.GetPath(0).size());
    polygon.SetPath(1, triangle);
    EXPECT_EQ(3, log.Count("Failed setting path. Index is out of bounds."));
}

TEST(Polygon2DTest, SetPointsLeavesOnePathAndNegativeCountsAreEmpty)
{
    const Vector2f points[] = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2), Vector2f(1, 3)};
    Polygon2D polygon;
    polygon.SetPathCount(3);
    polygon.SetPoints(points, 5);
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(3.0f, polygon.GetPath(0)[4].y);
    // A negative point count empties the path but keeps it, while a negative path count removes
    // the paths themselves.
    polygon.SetPoints(points, -2);
    EXPECT_TRUE(polygon.GetPath(0).empty());
    polygon.SetPathCount(-4);
    EXPECT_EQ(0, polygon.GetPathCount());
}
}  // namespace
