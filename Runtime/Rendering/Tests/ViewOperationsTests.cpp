/*
 * Checks the helpers that load pixel and unit-square matrices, turn rectangles to the screen's
 * rows, and put device matrices back at the end of a scope. The tests hand a recording device to
 * each helper and then read back the state it left there. Flipping also depends on the screen's
 * height, so the fixture installs its own 200 by 100 screen manager for the length of a test.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Rendering/ViewOperations.h"

namespace
{
class ViewOperationsTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        RenderingTest::SetUp();
        m_Screen.SetScreenSize(200, 100);
        // The installed manager is a member of the fixture, so TearDown has to clear the pointer
        // before m_Screen is destroyed.
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        RenderingTest::TearDown();
    }

    RecordingGfxDevice m_Device;
    ScreenManager m_Screen;
};

TEST_F(ViewOperationsTest, ThePixelMatrixIsTheBoxOfTheRectangleFromMinusOneToOneHundred)
{
    // Starting from a view that is not the identity lets the last check tell a reset from a view
    // that was left alone.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    m_Device.SetViewMatrix(view);
    LoadPixelMatrix(m_Device, Rectf(10, 20, 200, 100), true);
    const Matrix4x4f& projection = m_Device.GetProjectionMatrix();
    EXPECT_FLOAT_EQ(2.0f / 200.0f, projection.Get(0, 0));
    EXPECT_FLOAT_EQ(2.0f / 100.0f, projection.Get(1, 1));
    EXPECT_FLOAT_EQ(-2.0f / 101.0f, projection.Get(2, 2));
    EXPECT_FLOAT_EQ(-99.0f / 101.0f, projection.Get(2, 3));
    // x runs from 10 to 210, so the offset is -1.1: pixel 10 lands on 0.1 - 1.1 = -1 and pixel 210
    // on 2.1 - 1.1 = 1.
    EXPECT_FLOAT_EQ(-(210.0f + 10.0f) / 200.0f, projection.Get(0, 3));
    EXPECT_TRUE(m_Device.GetViewMatrix().IsIdentity());
}

TEST_F(ViewOperationsTest, ThePixelMatrixOfTheCurrentCameraNeedsOne)
{
    // Without a current camera the call must fail and write nothing; the scale of 3 would show any
    // write.
    Matrix4x4f marker;
    marker.SetScale(Vector3f(3, 3, 3));
    m_Device.SetProjectionMatrix(marker);
    EXPECT_FALSE(LoadPixelMatrixOfCurrentCamera(m_Device));
    EXPECT_TRUE(CompareApproximately(marker, m_Device.GetProjectionMatrix()));
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 32));
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    EXPECT_TRUE(LoadPixelMatrixOfCurrentCamera(m_Device));
    EXPECT_FLOAT_EQ(2.0f / 64.0f, m_Device.GetProjectionMatrix().Get(0, 0));
}

TEST_F(ViewOperationsTest, TheOrthoMatrixIsTheUnitSquare)
{
    LoadOrthoMatrix(m_Device, -1.0f, 100.0f);
    const Matrix4x4f& projection = m_Device.GetProjectionMatrix();
    // A scale of 2 with an offset of -1 sends 0 to -1 and 1 to 1.
    EXPECT_FLOAT_EQ(2.0f, projection.Get(0, 0));
    EXPECT_FLOAT_EQ(-1.0f, projection.Get(0, 3));
    EXPECT_FLOAT_EQ(-1.0f, projection.Get(1, 3));
    EXPECT_TRUE(m_Device.GetViewMatrix().IsIdentity());
}

TEST_F(ViewOperationsTest, ScreenRectanglesAreFlippedToTheScreensRows)
{
    struct Case
    {
        RectInt rect;
        RectInt flipped;
    };
    // The flipped y is 100 - (y + height), so the first case gives 100 - (10 + 20) = 70. In the
    // last, 90 + 30 passes 100, which leaves 10 rows starting at 0.
    const Case cases[] = {
        {{0, 10, 50, 20}, {0, 70, 50, 20}},
        {{5, 0, 10, 100}, {5, 0, 10, 100}},
        // Past the top of the screen the rectangle is cut, not moved below 0.
        {{0, 90, 10, 30}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flipped, FlipRectForViewport(m_Device, c.rect));
    // Whole pixels make this 0, 10, 50, 20, which then flips like the first case.
    SetGLViewport(m_Device, Rectf(0.4f, 9.6f, 49.6f, 20.2f));
    const GfxRectInt viewport = m_Device.GetViewport();
    EXPECT_EQ((RectInt{0, 70, 50, 20}), (RectInt{viewport.x, viewport.y, viewport.width, viewport.height}));
}

TEST_F(ViewOperationsTest, MatrixScopesPutTheMatricesBackAndRefreshTheClipPlanes)
{
    InitBuiltinParamNames();
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 0, 0));
    view.SetTranslate(Vector3f(0, 0, -5));
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    m_Device.SetProjectionMatrix(projection);
    {
        // World, view and projection are all overwritten inside the scope, so each comparison
        // below depends on its being restored.
        DeviceMatrixScope scope(m_Device);
        LoadOrthoMatrix(m_Device, -1.0f, 100.0f);
        m_Device.SetWorldMatrix(view);
    }
    EXPECT_TRUE(CompareApproximately(world, m_Device.GetWorldMatrix()));
    EXPECT_TRUE(CompareApproximately(view, m_Device.GetViewMatrix()));
    EXPECT_TRUE(CompareApproximately(projection, m_Device.GetProjectionMatrix()));
    // The clip planes are derived from the matrices, so putting the matrices back is not enough:
    // the planes must be worked out again, or they would still describe the ortho box.
    int nearIndex = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("orvun_CameraWorldClipPlanes4", nearIndex));
    // The near plane faces down -z, 1 in front of the camera at z = 5: it passes through z = 4.
    const Vector4f nearPlane = m_Device.GetBuiltinParamValues().GetVectorParam(nearIndex);
    EXPECT_NEAR(-1.0f, nearPlane.z, 1e-4f);
    EXPECT_NEAR(4.0f, nearPlane.w, 1e-3f);
    {
        DeviceViewProjectionScope scope(m_Device);
        LoadPixelMatrix(m_Device, Rectf(0, 0, 10, 10), true);
    }
    EXPECT_TRUE(CompareApproximately(view, m_Device.GetViewMatrix()));
    EXPECT_TRUE(CompareApproximately(projection, m_Device.GetProjectionMatrix()));
    CleanupBuiltinParamNames();
}
}  // namespace
