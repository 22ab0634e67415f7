/*
 * Checks that ConnectRendering ties the renderer scene and the cameras to the player loop, the
 * scripts and the screen. The fixture fills the global hook tables before each test and resets
 * them afterwards. Tests then call the hooks as the loop would, or change a screen's size, and
 * read the effects from the log, the scene and the camera registry.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
class RenderingConnectionTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the hooks are connected to rendering state that is
        // already set up.
        RenderingTest::SetUp();
        ConnectRendering();
    }
    void TearDown() override
    {
        // The hook tables are global and outlive the fixture, so they are emptied before the base
        // tears down what the hooks work on.
        GetPlayerLoopServices() = PlayerLoopServices();
        GetScriptComponentServices() = ScriptComponentServices();
        GetScreenManagerHooks() = ScreenManagerHooks();
        RenderingTest::TearDown();
    }
};

TEST_F(RenderingConnectionTest, TheFrameRollsVisibilityOverWalksTheCamerasAndClearsTheOneFrameDraws)
{
    PlayerLoopServices& loop = GetPlayerLoopServices();
    ASSERT_TRUE(loop.notifyInvisibleRenderers && loop.updateAllRenderers && loop.renderCameras &&
                loop.clearIntermediateRenderers);
    NewCamera("camera");
    TestRenderNode node("node", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    Add(node);
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 10));
    // Neither a mesh nor a material is needed: this one-frame draw just has to be counted and then
    // cleared.
    CreateMeshIntermediateRenderer(at, nullptr, PPtr<Orvun::Material>(), 0, true, true, 0, nullptr);

    loop.renderCameras();
    EXPECT_EQ(std::vector<std::string>{"node:BecameVisible"}, RenderLog());
    loop.clearIntermediateRenderers();
    EXPECT_EQ(0u, GetRendererScene().GetIntermediateRenderers().GetCount());

    RenderLog().clear();
    // Moves the node from in front of the camera to behind it. Both the node's bounds and its
    // scene entry are marked dirty, so that the next update takes in the new position.
    node.m_Bounds = AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1));
    node.SetBoundsDirty();
    GetRendererScene().SetDirty(node.m_Handle);
    // The first call closes the frame in which the node was seen, so it reports nothing. The frame
    // after it does not see the node, and the second call then reports the change.
    loop.notifyInvisibleRenderers();
    loop.updateAllRenderers();
    loop.renderCameras();
    loop.notifyInvisibleRenderers();
    EXPECT_EQ(std::vector<std::string>{"node:BecameInvisible"}, RenderLog());
}

TEST_F(RenderingConnectionTest, OnScreenCamerasTakeTheScreensSizeBeforeTheyRender)
{
    Camera& camera = NewCamera("camera");
    ScreenManager screen;
    SetScreenManager(&screen);
    screen.SetScreenSize(640, 1136);
    GetPlayerLoopServices().renderCameras();
    EXPECT_EQ(Rectf(0, 0, 640, 1136), GetCameraRegistry().GetWindowRect());
    EXPECT_FLOAT_EQ(640.0f / 1136.0f, camera.GetAspect());
    // Turned on its side between frames.
    screen.SetScreenSize(1136, 640);
    GetPlayerLoopServices().renderCameras();
    EXPECT_EQ(Rectf(0, 0, 1136, 640), camera.GetScreenViewportRect());
    // A screen of no size yet leaves the window as it was.
    screen.SetScreenSize(0, 0);
    GetPlayerLoopServices().renderCameras();
    EXPECT_EQ(Rectf(0, 0, 1136, 640), GetCameraRegistry().GetWindowRect());
    // The screen is a local variable, so it is unregistered before it goes out of scope and leaves
    // a dangling global pointer.
    SetScreenManager(nullptr);
}

// Scripts run between the screen's change and the next render: they must see the new size.
TEST_F(RenderingConnectionTest, OnScreenCamerasTakeTheScreensSizeTheMomentItIsSet)
{
    Camera& camera = NewCamera("camera");
    ScreenManager screen;
    SetScreenManager(&screen);
    screen.SetScreenSize(640, 1136);
    // No render call comes before this check, so the new size must have been passed on from within
    // SetScreenSize.
    EXPECT_EQ(Rectf(0, 0, 640, 1136), camera.GetScreenViewportRect());
    EXPECT_FLOAT_EQ(640.0f / 1136.0f, camera.GetAspect());
    screen.SetScreenSize(1136, 640);
    EXPECT_FLOAT_EQ(1136.0f / 640.0f, camera.GetAspect());
    // A camera made afterwards takes the size it finds.
    Camera& later = NewCamera("later");
    EXPECT_EQ(Rectf(0, 0, 1136, 640), later.GetScreenViewportRect());
    EXPECT_FLOAT_EQ(1136.0f / 640.0f, later.GetAspect());
    SetScreenManager(nullptr);
}

TEST_F(RenderingConnectionTest, PendingRendererUpdatesWaitForTheParticleJobs)
{
    // Static so that the lambdas can reach it without a capture; cleared because it keeps its
    // contents when the test is repeated in one process.
    static std::vector<std::string> s_Order;
    s_Order.clear();
    GetPlayerLoopServices().syncParticleJobs = [] { s_Order.push_back("particles"); };
    GetRendererScene().GetCallbacks().updatePendingRenderers = [] { s_Order.push_back("renderers"); };
    UpdateAllRenderers();
    EXPECT_EQ((std::vector<std::string>{"particles", "renderers"}), s_Order);
}

TEST_F(RenderingConnectionTest, ScriptsWithOnRenderObjectJoinTheRegistrysList)
{
    ASSERT_TRUE(GetScriptComponentServices().renderObjectScripts);
    // Compares addresses: scripts must add themselves to the registry's own list, since additions
    // to a copy would never be rendered.
    EXPECT_EQ(&GetCameraRegistry().GetRenderObjectScripts(), GetScriptComponentServices().renderObjectScripts());
}

TEST_F(RenderingConnectionTest, AllCamerasAreTheOnScreenOnesThenTheOffScreenOnes)
{
    // Made in the opposite order to the expected one, so the list has to be sorted by the second
    // argument, lower first, and not by creation.
    Camera& b = NewCamera("b", 1.0f);
    Camera& a = NewCamera("a", 0.0f);
    EXPECT_EQ((std::vector<Camera*>{&a, &b}), GetCameraRegistry().GetAllCameras());
}
}  // namespace
