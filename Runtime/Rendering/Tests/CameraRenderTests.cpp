// A camera's render on the recording device, the loops standing in as recorders: the rendering
// path, clears, the built-in values, script renders and the registry's walk; and
// rendering into a cube map on Mesa's OpenGL ES 2.0 device, read back face by face.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// What the stand-in loops saw, and what they do while drawing.
struct LoopVisit
{
    // One record per call of a loop, so a complete render adds two: the opaque half, then the
    // transparent one.
    std::string loop;
    bool opaque;
    // The name is copied instead of keeping a pointer, because several tests destroy the camera
    // before they look at the records.
    std::string currentCamera;
    Matrix4x4f projection;
    Matrix4x4f view;
};
std::vector<LoopVisit>& Visits()
{
    static std::vector<LoopVisit> s_Visits;
    return s_Visits;
}
// Called from the opaque half only, hence once per render, or once per face when a cube map is
// drawn.
std::function<void(RenderLoop&)>& WhileDrawing()
{
    static std::function<void(RenderLoop&)> s_Hook;
    return s_Hook;
}

// The name is a template argument so that one body gives three plain functions, each fitting a
// slot of the loop services and knowing which slot it stands in.
template <const char* kName>
void Visit(RenderLoop& loop, RenderObjectList&, bool opaque)
{
    GfxDevice& device = *CurrentGfxDevice();
    Camera* current = GetCameraRegistry().GetCurrentCamera();
    // The matrices are copied as the device holds them at this moment; a later render or a restore
    // overwrites them there.
    Visits().push_back({kName, opaque, current ? current->GetName() : "none", device.GetProjectionMatrix(),
                        device.GetViewMatrix()});
    // The record is already stored when the hook runs, so a hook that changes the camera or the
    // device does not alter it.
    if (opaque && WhileDrawing())
        WhileDrawing()(loop);
}
// Named arrays, because a string literal cannot be a template argument.
const char kForward[] = "forward";
const char kVertexLit[] = "vertexLit";
const char kPrePass[] = "prePass";

RenderLoopServices& SavedServices()
{
    static RenderLoopServices s_Saved;
    return s_Saved;
}

void InstallStandInLoops()
{
    SavedServices() = GetRenderLoopServices();
    Visits().clear();
    WhileDrawing() = nullptr;
    RenderLoopServices& services = GetRenderLoopServices();
    services.forward = &Visit<kForward>;
    services.vertexLit = &Visit<kVertexLit>;
    services.prePass = &Visit<kPrePass>;
}

void RemoveStandInLoops()
{
    GetRenderLoopServices() = SavedServices();
    // The hook holds references to locals of the test that set it, so it must not outlive that
    // test.
    WhileDrawing() = nullptr;
}

// Runs a hook from the camera's "OnPostRender" on its game object, and others from its
// "OnPreCull" and "OnPreRender".
class PostRenderListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 225; // free in the engine's table
    static const char* GetTypeString() { return "PostRenderListener"; }
    explicit PostRenderListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterObjectClass<PostRenderListener, Orvun::Component>("PostRenderListener"); }
    // The handlers ignore which object got the message. The hooks are static and shared, so a
    // listener on any camera's game object runs the same one.
    static void RegisterHandlers()
    {
        RegisterMessageCallback(kClassID, kOnPostRenderMessage, [](Object*, int, MessageData&) {
            // Calling an empty std::function throws, so a message that arrives with no hook set is
            // passed over.
            if (Hook())
                Hook()();
        }, kMessageNoParameter);
        RegisterMessageCallback(kClassID, kOnPreCullMessage, [](Object*, int, MessageData&) {
            if (PreCullHook())
                PreCullHook()();
        }, kMessageNoParameter);
        RegisterMessageCallback(kClassID, kOnPreRenderMessage, [](Object*, int, MessageData&) {
            if (PreRenderHook())
                PreRenderHook()();
        }, kMessageNoParameter);
    }
    static std::function<void()>& Hook()
    {
        static std::function<void()> s_Hook;
        return s_Hook;
    }
    static std::function<void()>& PreCullHook()
    {
        static std::function<void()> s_Hook;
        return s_Hook;
    }
    static std::function<void()>& PreRenderHook()
    {
        static std::function<void()> s_Hook;
        return s_Hook;
    }
};

class CameraRenderTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        // Registered ahead of the base set-up, so that the listener class is known when the object
        // model comes up and AddComponent can make one by its ID.
        ClassRegistry::RegisterClassCallbacks(PostRenderListener::kClassID, &PostRenderListener::RegisterClass,
                                              &PostRenderListener::RegisterHandlers, nullptr, nullptr);
        RenderingTest::SetUp();
        // The capabilities are one global structure. They are saved whole, raised here so that
        // each path and target format counts as supported, and put back in TearDown; a test may
        // therefore change them freely.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.hasLightPrePass = true;
        gGraphicsCaps.shaderLevel = 30;
        gGraphicsCaps.hasTextureTargets = true;
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        for (bool& supported : gGraphicsCaps.renderTargetFormatSupported)
            supported = true;
        SetCurrentGfxDevice(&m_Device);
        InitBuiltinParamNames();
        // The numbers in the tests follow from this window: 200 x 100 pixels.
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 200, 100));
        InstallStandInLoops();
    }
    void TearDown() override
    {
        // The hooks refer to locals of the finished test, so they are emptied before anything else
        // is taken down.
        PostRenderListener::Hook() = nullptr;
        PostRenderListener::PreCullHook() = nullptr;
        PostRenderListener::PreRenderHook() = nullptr;
        RemoveStandInLoops();
        // Done while the device is still current, as letting go of a render texture goes through
        // it.
        RenderTexture::SetActive(nullptr);
        CleanupBuiltinParamNames();
        SetCurrentGfxDevice(nullptr);
        gGraphicsCaps = m_SavedCaps;
        RenderingTest::TearDown();
    }

    // Cull and Render work on the same result: the first fills it, the second draws from it. The
    // default flag has the render choose its own target and viewport.
    void CullAndRender(Camera& camera, uint32_t flags = kRenderFlagSetTargetAndViewport)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, flags);
    }

    Vector4f BuiltinVector(const char* name) const
    {
        int index = -1;
        // An unknown name fails the test, and the index check then returns a default vector
        // instead of reading at -1.
        EXPECT_TRUE(FindBuiltinVectorParam(name, index)) << name;
        return index >= 0 ? m_Device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
    }

    GfxCapabilities m_SavedCaps;
    RecordingGfxDevice m_Device;
};

void ExpectVector(const Vector4f& want, const Vector4f& got, float tolerance = 1e-4f)
{
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
    EXPECT_NEAR(want.w, got.w, tolerance);
}

void ExpectMatrix(const Matrix4x4f& want, const Matrix4x4f& got)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(want[i], got[i], 1e-5f) << "element " << i;
}

TEST_F(CameraRenderTest, RenderingItselfFromOnPostRenderWarnsOnceAndTheOuterRenderEnds)
{
    Camera& camera = NewCamera("eye");
    AddComponent(*camera.GetGameObject(), PostRenderListener::kClassID);
    int nested = 0;
    // The nested render is refused before it sends OnPostRender again; otherwise this hook would
    // call itself without end. That is why nested stays at 1.
    PostRenderListener::Hook() = [&] {
        ++nested;
        CullAndRender(camera);
    };
    CullAndRender(camera);
    PostRenderListener::Hook() = nullptr;

    EXPECT_EQ(1, nested);
    EXPECT_EQ(1, m_Log.Count("Attempting to render from a camera that is currently rendering. Create a copy of the "
                             "camera (Camear.CopyFrom) if you wish to do this."));
    // The refused render drew nothing; the outer one drew both halves once.
    ASSERT_EQ(2u, Visits().size());
    // And the camera is free to render again.
    CullAndRender(camera);
    // Two complete renders of two halves. The refusal must not leave the camera marked as
    // rendering, or this one would be refused as well.
    EXPECT_EQ(4u, Visits().size());
    EXPECT_EQ(1, m_Log.Count("Attempting to render"));
}

TEST_F(CameraRenderTest, ACameraDestroyedByOneOfItsRenderMessagesRendersNoFurther)
{
    enum Render
    {
        kCulledAndRendered,
        kScriptRender,
        kCubeFaces
    };
    struct Case
    {
        const char* name;
        // A pointer to the accessor, so that a row can name the hook it uses and the loop can set
        // and clear it the same way for all of them.
        std::function<void()>& (*hook)();
        Render render;
        size_t loopsDrawn;
    };
    // The count tells how far the render got. OnPreCull and OnPreRender come before the loops,
    // hence 0; OnPostRender comes after both, hence 2. For the cube map, 2 also means that five of
    // the six faces were given up.
    const Case cases[] = {
        {"OnPreRender", &PostRenderListener::PreRenderHook, kCulledAndRendered, 0},
        {"OnPostRender", &PostRenderListener::Hook, kCulledAndRendered, 2},
        {"OnPreCull of a script's render", &PostRenderListener::PreCullHook, kScriptRender, 0},
        {"OnPreRender of a script's render", &PostRenderListener::PreRenderHook, kScriptRender, 0},
        {"OnPostRender of the first cube face", &PostRenderListener::Hook, kCubeFaces, 2},
    };
    gGraphicsCaps.hasCubeTargets = true;
    RenderTexture* cube = NewRenderTexture(16, 16);
    cube->SetDimension(kTexDimCube);
    Camera& main = NewCamera("main");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Visits().clear();
        GetCameraRegistry().SetCurrentCamera(&main);
        Camera& camera = NewCamera("doomed");
        AddComponent(*camera.GetGameObject(), PostRenderListener::kClassID);
        // The ID is taken beforehand, since the pointer is dead after the render; looking the ID
        // up and finding null proves the destruction.
        const int cameraID = camera.GetInstanceID();
        Orvun::GameObject* doomed = camera.GetGameObject();
        c.hook() = [&] { DestroyGameObjectHierarchy(*doomed); };
        if (c.render == kScriptRender)
            camera.StandaloneRender(kRenderFlagSetTargetAndViewport);
        else if (c.render == kCubeFaces)
            EXPECT_FALSE(camera.RenderToCubemap(cube, 63));
        else
            CullAndRender(camera);
        c.hook() = nullptr;
        EXPECT_EQ(nullptr, Object::IDToPointer(cameraID));
        EXPECT_EQ(c.loopsDrawn, Visits().size());
        // A render that ends early must still close the frame it opened on the device.
        EXPECT_FALSE(m_Device.IsInsideFrame());
    }
    // What rendered the destroyed camera left the others able to render.
    Visits().clear();
    // Rendering another camera shows that no state of the broken-off renders is left behind.
    CullAndRender(main);
    EXPECT_EQ(2u, Visits().size());
}

// The registry's walk reads each camera again after its render: one destroyed by its own messages
// ends its render there and the cameras after it still render.
TEST_F(CameraRenderTest, TheWalkGoesOnPastACameraItsOwnRenderMessagesDestroyed)
{
    struct Case
    {
        const char* name;
        std::function<void()>& (*hook)();
        size_t doomedLoops;
    };
    // As above, a camera destroyed before the loops leaves no record, and one destroyed after them
    // leaves two.
    for (const Case& c : {Case{"OnPreRender", &PostRenderListener::PreRenderHook, 0},
                          Case{"OnPostRender", &PostRenderListener::Hook, 2}})
    {
        SCOPED_TRACE(c.name);
        Visits().clear();
        Camera& doomed = NewCamera("doomed", 0.0f);
        AddComponent(*doomed.GetGameObject(), PostRenderListener::kClassID);
        const int doomedID = doomed.GetInstanceID();
        Camera& after = NewCamera("after", 1.0f);
        Orvun::GameObject* doomedObject = doomed.GetGameObject();
        // The pointer is cleared after the first run, so a further message would not destroy the
        // object twice.
        c.hook() = [&] {
            if (doomedObject)
                DestroyGameObjectHierarchy(*doomedObject);
            doomedObject = nullptr;
        };
        GetCameraRegistry().RenderOnscreenCameras();
        c.hook() = nullptr;
        EXPECT_EQ(nullptr, Object::IDToPointer(doomedID));
        size_t doomedLoops = 0, afterLoops = 0;
        for (const LoopVisit& visit : Visits())
        {
            // The records are told apart by camera name, as the doomed camera no longer exists to
            // compare with.
            doomedLoops += visit.currentCamera == "doomed" ? 1 : 0;
            afterLoops += visit.currentCamera == "after" ? 1 : 0;
        }
        EXPECT_EQ(c.doomedLoops, doomedLoops);
        EXPECT_EQ(2u, afterLoops) << "the camera after it renders both lists";
        EXPECT_FALSE(m_Device.IsInsideFrame());
        // Each case makes its own pair of cameras. The survivor is destroyed and the pending
        // changes are applied, so that the next walk meets the new pair alone.
        DestroyGameObjectHierarchy(*after.GetGameObject());
        GetCameraRegistry().ApplyPendingCameraChanges();
    }
}

TEST_F(CameraRenderTest, ARendererItsCameraDestroyedInOnPreRenderIsNotDrawn)
{
    Mesh& mesh = *Create<Mesh>();
    const Vector3f positions[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    mesh.SetVertices(positions, 3);
    Orvun::GameObject& doomed = NewGameObject("doomed", Vector3f(0, 0, 10));
    static_cast<MeshFilter*>(AddComponent(doomed, MeshFilter::kClassID))->SetSharedMeshObject(&mesh);
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(doomed, MeshRenderer::kClassID));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Orvun::Material>(Create<Orvun::Material>()), 0);
    doomed.Activate();
    // A newly activated renderer waits in a list of updates; without this step the cull below
    // would not find it in the scene.
    Renderer::ProcessPendingRendererUpdates();

    Camera& camera = NewCamera("eye");
    AddComponent(*camera.GetGameObject(), PostRenderListener::kClassID);
    // OnPreRender falls between the cull and the loops, when the cull result already holds a
    // pointer to the renderer.
    PostRenderListener::PreRenderHook() = [&] { DestroyGameObjectHierarchy(doomed); };
    // A number the scene cannot produce, so the check for 0 also fails if the loop was not called
    // at all.
    size_t drawn = 99;
    WhileDrawing() = [&](RenderLoop& loop) { drawn = loop.GetOpaqueRecords().size(); };
    CullResults results;
    camera.Cull(results);
    // Proves that the renderer was seen by the cull; otherwise an empty draw list would say
    // nothing.
    ASSERT_EQ(1u, results.nodes.size());
    camera.Render(results, kRenderFlagSetTargetAndViewport);
    EXPECT_EQ(0u, drawn);
    // The result keeps its entry, so the node count and the indices stay valid, but the pointer in
    // it is cleared.
    EXPECT_EQ(nullptr, results.nodes[0].renderer);
}

TEST_F(CameraRenderTest, TexturesAScriptDestroysDuringAScriptRenderAreNotFollowedAfterIt)
{
    gGraphicsCaps.hasCubeTargets = true;
    // Needed for the last part, where the faces of a Cubemap are drawn through a temporary texture
    // from this pool.
    RenderTexturePool::Create();
    struct Case
    {
        const char* name;
        bool cubeFaces;
    };
    for (const Case& c : {Case{"the texture active before a script's render", false},
                          Case{"the cube map the faces go into", true}})
    {
        SCOPED_TRACE(c.name);
        Visits().clear();
        Camera& camera = NewCamera("eye");
        AddComponent(*camera.GetGameObject(), PostRenderListener::kClassID);
        RenderTexture* doomed = NewRenderTexture(16, 16);
        if (c.cubeFaces)
            doomed->SetDimension(kTexDimCube);
        ASSERT_TRUE(doomed->Create());
        // A script's render normally makes this texture active again at its end. Destroyed in
        // between, it must not be restored, so no texture is active afterwards.
        RenderTexture::SetActive(doomed);
        // Destroys the texture on the first message and clears the pointer, which also lets the
        // test see that the hook ran.
        PostRenderListener::Hook() = [&] {
            if (doomed)
                DestroyAndDeleteObject(doomed);
            doomed = nullptr;
        };
        // The faces stop after the first, because the map they belong to is gone, and the call
        // answers false.
        if (c.cubeFaces)
            EXPECT_FALSE(camera.RenderToCubemap(doomed, 63));
        else
            camera.StandaloneRender(kRenderFlagSetTargetAndViewport);
        PostRenderListener::Hook() = nullptr;
        EXPECT_EQ(nullptr, doomed);
        EXPECT_EQ(nullptr, RenderTexture::GetActive());
        // One face drawn before its cube map went.
        EXPECT_EQ(2u, Visits().size());
        EXPECT_FALSE(m_Device.IsInsideFrame());
    }

    // The temporary texture a cube map's faces are drawn through, destroyed by a script that
    // found it active.
    Visits().clear();
    Camera& camera = NewCamera("eye");
    AddComponent(*camera.GetGameObject(), PostRenderListener::kClassID);
    Cubemap* cubemap = Create<Cubemap>();
    ASSERT_TRUE(cubemap->InitCubemap(8, 8, kTexFormatARGB32, 0));
    // While OnPostRender runs, the active texture is the temporary one of the current face, so
    // this destroys it behind the camera's back. One face is drawn, and no second message comes.
    PostRenderListener::Hook() = [&] { DestroyAndDeleteObject(RenderTexture::GetActive()); };
    EXPECT_FALSE(camera.RenderToCubemap(cubemap, 63));
    PostRenderListener::Hook() = nullptr;
    EXPECT_EQ(2u, Visits().size());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // The pool's textures are let go before the pool itself.
    GetRenderTexturePool()->ReleaseAll();
    RenderTexturePool::Destroy();
}

TEST_F(CameraRenderTest, SurfacesTheirTextureReleasedOrWhoseTextureIsGoneAreNotDrawnInto)
{
    struct Case
    {
        const char* name;
        bool asBuffers;
        bool destroyed;
        // Buffers that lost their texture are reported once, while a dead target texture falls
        // back to the screen without a message.
        int errors;
    };
    const Case cases[] = {
        {"buffers of a released texture", true, false, 1},
        {"buffers of a destroyed texture", true, true, 1},
        // A dead target texture means the screen.
        {"a destroyed target texture", false, true, 0},
    };
    const char* const kStale =
        "The camera's target buffers belong to a render texture that released them or is gone; it draws to the "
        "screen until it is given live buffers";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = NewCamera("eye");
        RenderTexture* texture = NewRenderTexture(64, 32);
        ASSERT_TRUE(texture->Create());
        if (c.asBuffers)
        {
            // The camera is given bare surface handles together with the texture that owns them;
            // the texture is what lets it notice that the handles have gone stale.
            const CameraRenderBuffer color{texture->GetColorSurfaceHandle(), texture};
            camera.SetTargetBuffers(&color, 1, CameraRenderBuffer{texture->GetDepthSurfaceHandle(), texture});
            ASSERT_EQ(texture, camera.GetTargetBuffersTexture());
        }
        else
            camera.SetTargetTexture(texture);
        // Two ways for the surfaces to go: with the texture object itself, or through Release,
        // after which the object lives on without them.
        if (c.destroyed)
            DestroyAndDeleteObject(texture);
        else
            texture->Release();

        RenderSurfaceHandle drawnInto = nullptr;
        // Read during the opaque half, as this is the moment when the target really in use is
        // bound.
        WhileDrawing() = [&](RenderLoop&) { drawnInto = m_Device.GetActiveRenderColorSurface(0); };
        m_Log.Clear();
        CullAndRender(camera);
        WhileDrawing() = nullptr;
        EXPECT_EQ(m_Device.GetBackBufferColorSurface(), drawnInto);
        // The rectangle must follow the fallback too: the full 200 x 100 window, not the 64 x 32
        // of the lost texture.
        EXPECT_EQ(Rectf(0, 0, 200, 100), camera.GetScreenViewportRect());
        EXPECT_EQ(nullptr, camera.GetTargetBuffersTexture());
        EXPECT_EQ(c.errors, m_Log.Count(kStale));
        DestroyGameObjectHierarchy(*camera.GetGameObject());
    }
}

TEST_F(CameraRenderTest, TheLoopsOfTheActualPathDrawEachHalf)
{
    struct Case
    {
        const char* name;
        int path;
        bool orthographic;
        int shaderLevel;
        const char* opaqueLoop;
        const char* transparentLoop;
    };
    // Deferred serves the opaque half and leaves transparent objects to forward. An orthographic
    // camera cannot use it and gets forward for both halves, and at shader level 10 even a camera
    // set to forward is drawn vertex lit.
    const Case cases[] = {
        {"forward", kRenderPathForward, false, 30, kForward, kForward},
        {"deferred", kRenderPathPrePass, false, 30, kPrePass, kForward},
        {"orthographic deferred", kRenderPathPrePass, true, 30, kForward, kForward},
        {"forward below level 20", kRenderPathForward, false, 10, kVertexLit, kVertexLit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Changes the global capabilities; TearDown puts the saved ones back.
        gGraphicsCaps.shaderLevel = c.shaderLevel;
        Camera& camera = NewCamera(c.name);
        camera.SetRenderingPath(c.path);
        camera.SetOrthographic(c.orthographic);
        Visits().clear();
        CullAndRender(camera);
        ASSERT_EQ(2u, Visits().size());
        EXPECT_EQ(c.opaqueLoop, Visits()[0].loop);
        EXPECT_TRUE(Visits()[0].opaque);
        EXPECT_EQ(c.transparentLoop, Visits()[1].loop);
        EXPECT_FALSE(Visits()[1].opaque);
        EXPECT_EQ(c.name, Visits()[0].currentCamera);
    }
}

TEST_F(CameraRenderTest, TheClearFollowsTheClearFlagsOverTheRenderRectangle)
{
    UseLinearColorSpace();
    Camera& camera = NewCamera("eye");
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    camera.SetBackgroundColor(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    struct Case
    {
        int clearFlags;
        bool colorOnly;
        int clears;
        uint32_t bits;
    };
    // The bits can be read off the rows: 1 is colour, 6 is depth and stencil, and 7 is all of
    // them. With colour only, a depth-only camera has nothing left to clear, so no call is made.
    const Case cases[] = {
        {kClearSkybox, false, 1, 7}, {kClearSolidColor, false, 1, 7}, {kClearDepthOnly, false, 1, 6},
        {kClearNothing, false, 0, 0}, {kClearSolidColor, true, 1, 1},  {kClearDepthOnly, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.clearFlags) + (c.colorOnly ? " colour only" : ""));
        camera.SetClearFlags(c.clearFlags);
        // The device keeps all clears since the test began, so each row counts from here.
        const size_t before = m_Device.GetClears().size();
        camera.Clear(c.colorOnly);
        ASSERT_EQ(before + c.clears, m_Device.GetClears().size());
        // The clear itself is limited to the camera's rectangle, but the scissor must be off again
        // afterwards, or it would cut later drawing.
        EXPECT_FALSE(m_Device.IsScissorEnabled());
        if (c.clears == 0)
            continue;
        const RecordingGfxDevice::ClearCall& clear = m_Device.GetClears().back();
        EXPECT_EQ(c.bits, clear.flags);
        // In linear space 0.5 becomes ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214. Alpha is not a
        // colour value and stays 0.5.
        EXPECT_NEAR(0.214f, clear.color.r, 0.001f);
        EXPECT_NEAR(0.214f, clear.color.g, 0.001f);
        EXPECT_NEAR(0.214f, clear.color.b, 0.001f);
        EXPECT_FLOAT_EQ(0.5f, clear.color.a);
        EXPECT_FLOAT_EQ(1.0f, clear.depth);
        EXPECT_EQ(0, clear.stencil);
        // The right half of the 200 x 100 window.
        EXPECT_TRUE(clear.scissored);
        EXPECT_EQ(100, clear.scissor.x);
        EXPECT_EQ(100, clear.scissor.width);
        EXPECT_EQ(100, clear.scissor.height);
    }
}

TEST_F(CameraRenderTest, TheBackgroundIsClearedUnconvertedInGammaSpace)
{
    Camera& camera = NewCamera("eye");
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBA(0.5f, 0.25f, 1.0f, 0.5f));
    // With no colour-space switch made, the colour must reach the device exactly as it was set.
    camera.Clear();
    ASSERT_EQ(1u, m_Device.GetClears().size());
    EXPECT_FLOAT_EQ(0.5f, m_Device.GetClears()[0].color.r);
    EXPECT_FLOAT_EQ(0.25f, m_Device.GetClears()[0].color.g);
    EXPECT_FLOAT_EQ(1.0f, m_Device.GetClears()[0].color.b);
}

TEST_F(CameraRenderTest, TheBuiltInValuesAtAFixedTimeAndSize)
{
    TimeManager& time = Install<TimeManager>(kTimeManagerSlot);
    // A capture rate of 10 makes each update advance the time by 0.1 seconds, however long it
    // really takes, so the values below can be computed.
    time.SetCaptureFramerate(10);
    for (int frame = 0; frame < 40; ++frame)
        time.Update();
    // The expected values are derived from the manager's own time, not from a count of updates.
    const float t = float(time.GetTimeSinceLevelLoad());
    ASSERT_GT(t, 1.0f);
    ASSERT_NEAR(0.1f, time.GetDeltaTime(), 1e-5f);

    Camera& camera = NewCamera("eye", 0.0f, Vector3f(1, 2, 3));
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    camera.SetupRender(kRenderFlagSetTargetAndViewport);

    ExpectVector(Vector4f(1, 2, 3, 0), BuiltinVector("_WorldSpaceCameraPos"));
    // At t = 4, for example, this would be (0.2, 4, 8, 12). The sines and cosines below use t / 8,
    // t / 4, t / 2 and t instead.
    ExpectVector(Vector4f(t / 20, t, 2 * t, 3 * t), BuiltinVector("_Time"));
    ExpectVector(Vector4f(std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t)), BuiltinVector("_SinTime"));
    ExpectVector(Vector4f(std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t)), BuiltinVector("_CosTime"));
    // Multiples of the time wrapped at pi, which keeps the numbers small however long the level
    // runs.
    ExpectVector(Vector4f(std::fmod(t, kPi), std::fmod(2 * t, kPi), std::fmod(3 * t, kPi), std::fmod(4 * t, kPi)),
                 BuiltinVector("_PiTime"));
    const Vector4f delta = BuiltinVector("orvun_DeltaTime");
    EXPECT_NEAR(0.1f, delta.x, 1e-5f);
    EXPECT_NEAR(10.0f, delta.y, 1e-3f);
    // The third component is not fixed by the capture rate here, so the fourth is checked as its
    // inverse.
    EXPECT_NEAR(1.0f / delta.z, delta.w, 1e-3f);
    // The sign tells whether the device draws with a flipped projection; then come the near and
    // far distances and 1 / 100 = 0.01.
    ExpectVector(Vector4f(m_Device.GetFlipProjection() ? -1.0f : 1.0f, 0.5f, 100.0f, 0.01f),
                 BuiltinVector("_ProjectionParams"));
    // The last two are one plus a pixel's share of the size: 1 + 1 / 200 and 1 + 1 / 100.
    ExpectVector(Vector4f(200, 100, 1.005f, 1.01f), BuiltinVector("_ScreenParams"));
    // Far over near is 100 / 0.5 = 200, which gives -199 and 200, and the same two divided by the
    // far distance, -1.99 and 2.
    ExpectVector(Vector4f(1 - 200.0f, 200.0f, (1 - 200.0f) / 100.0f, 2.0f), BuiltinVector("_ZBufferParams"), 1e-3f);
    ExpectVector(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), BuiltinVector("orvun_ColorSpaceGrey"));
    // The near plane looks down +z from z = 3.5.
    const Vector4f nearPlane = BuiltinVector("orvun_CameraWorldClipPlanes4");
    EXPECT_NEAR(1.0f, nearPlane.z, 1e-4f);
    // A point lies on the plane where z + w is 0, so w is -(3 + 0.5) for a camera at z = 3 with
    // its near plane at 0.5.
    EXPECT_NEAR(-3.5f, nearPlane.w, 1e-3f);

    ExpectMatrix(camera.GetProjectionMatrix(), m_Device.GetProjectionMatrix());
    ExpectMatrix(camera.GetWorldToCameraMatrix(), m_Device.GetViewMatrix());
    EXPECT_EQ(200, m_Device.GetViewport().width);
    EXPECT_EQ(100, m_Device.GetViewport().height);

    UseLinearColorSpace();
    // No flags: target and viewport are left alone, yet the built-in values are written again.
    camera.SetupRender(0);
    const float grey = std::pow(0.555f / 1.055f, 2.4f);
    ExpectVector(Vector4f(grey, grey, grey, 0.5f), BuiltinVector("orvun_ColorSpaceGrey"));
}

TEST_F(CameraRenderTest, EachRenderMeasuresTheVelocitySinceTheLastOne)
{
    Camera& camera = NewCamera("eye");
    Transform* transform = camera.GetTransformComponent();
    // No clock: the step counts as one second.
    transform->SetPosition(Vector3f(0, 0, 2));
    CullAndRender(camera);
    // From 0 to 2 along z in one assumed second.
    EXPECT_NEAR(2.0f, camera.GetVelocity().z, 1e-5f);

    TimeManager& time = Install<TimeManager>(kTimeManagerSlot);
    time.SetCaptureFramerate(10);
    // The updates come before the move, so that a step of 0.1 seconds is in force when the camera
    // renders.
    for (int frame = 0; frame < 3; ++frame)
        time.Update();
    ASSERT_NEAR(0.1f, time.GetDeltaTime(), 1e-5f);
    transform->SetPosition(Vector3f(1, 0, 2));
    CullAndRender(camera);
    // One unit along x in 0.1 seconds is 10 per second. z has not changed since the last render,
    // so its part falls back to 0.
    EXPECT_NEAR(10.0f, camera.GetVelocity().x, 1e-3f);
    EXPECT_NEAR(0.0f, camera.GetVelocity().z, 1e-5f);
}

TEST_F(CameraRenderTest, AScriptRenderPutsBackCameraTargetViewportAndMatrices)
{
    Camera& main = NewCamera("main");
    Camera& mirror = NewCamera("mirror", 1.0f, Vector3f(0, 5, 0));
    RenderTexture* mirrorTarget = NewRenderTexture(64, 32);
    mirror.SetTargetTexture(mirrorTarget);
    RenderTexture* active = NewRenderTexture(16, 16);
    ASSERT_TRUE(active->Create());

    // Three matrices that differ in kind and that no camera here would produce, so one that is
    // lost or swapped with another is noticed.
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 0, 0));
    view.SetTranslate(Vector3f(0, 2, 0));
    projection.SetScale(Vector3f(3, 3, 3));
    // Puts the device and the registry into a state that is plainly not the mirror's own. It is
    // used before each half of the test, since the renders change that state.
    const auto arrange = [&] {
        GetCameraRegistry().SetCurrentCamera(&main);
        RenderTexture::SetActive(active);
        m_Device.SetViewport(1, 2, 3, 4);
        m_Device.SetViewMatrix(view);
        m_Device.SetWorldMatrix(world);
        m_Device.SetProjectionMatrix(projection);
    };

    arrange();
    GfxRectInt viewportWhileDrawing{};
    // The restored viewport says nothing about the one drawn with, so it is caught in the loop:
    // the 64 x 32 of the mirror's target.
    WhileDrawing() = [&](RenderLoop&) { viewportWhileDrawing = m_Device.GetViewport(); };
    mirror.StandaloneRender(kRenderFlagSetTargetAndViewport);
    ASSERT_EQ(2u, Visits().size());
    EXPECT_EQ("mirror", Visits()[0].currentCamera);
    ExpectMatrix(mirror.GetWorldToCameraMatrix(), Visits()[0].view);
    EXPECT_EQ(64, viewportWhileDrawing.width);
    EXPECT_EQ(32, viewportWhileDrawing.height);

    EXPECT_EQ(&main, GetCameraRegistry().GetCurrentCamera());
    EXPECT_EQ(active, RenderTexture::GetActive());
    const GfxRectInt viewport = m_Device.GetViewport();
    EXPECT_EQ(1, viewport.x);
    EXPECT_EQ(2, viewport.y);
    EXPECT_EQ(3, viewport.width);
    EXPECT_EQ(4, viewport.height);
    ExpectMatrix(view, m_Device.GetViewMatrix());
    ExpectMatrix(world, m_Device.GetWorldMatrix());
    ExpectMatrix(projection, m_Device.GetProjectionMatrix());
    EXPECT_FALSE(m_Device.IsInsideFrame());

    // Without restoring, the mirror stays current and its target active.
    arrange();
    mirror.StandaloneRender(kRenderFlagSetTargetAndViewport | kRenderFlagDontRestore);
    EXPECT_EQ(&mirror, GetCameraRegistry().GetCurrentCamera());
    EXPECT_EQ(mirrorTarget, RenderTexture::GetActive());
    EXPECT_EQ(64, m_Device.GetViewport().width);
}

TEST_F(CameraRenderTest, AScriptRenderDrawsADisabledCameraAndSkipsOnADeviceInABadState)
{
    Camera& camera = NewCamera("eye");
    // Being disabled keeps a camera out of the registry's walk, but a script may still render it
    // explicitly.
    camera.SetEnabled(false);
    camera.StandaloneRender(kRenderFlagSetTargetAndViewport);
    EXPECT_EQ(2u, Visits().size());

    Visits().clear();
    Camera& main = NewCamera("main");
    GetCameraRegistry().SetCurrentCamera(&main);
    // On such a device the call has to return before it changes anything: no loop runs, no frame
    // is opened, and the current camera stays.
    m_Device.SetValidState(false);
    camera.StandaloneRender(kRenderFlagSetTargetAndViewport);
    EXPECT_TRUE(Visits().empty());
    EXPECT_FALSE(m_Device.IsInsideFrame());
    EXPECT_EQ(&main, GetCameraRegistry().GetCurrentCamera());
}

TEST_F(CameraRenderTest, TheRegistryRendersEveryCameraItCulledInDepthOrder)
{
    NewCamera("back", 1.0f);
    NewCamera("front", -1.0f);
    Camera& off = NewCamera("off", 0.0f);
    off.SetEnabled(false);
    GetCameraRegistry().RenderOnscreenCameras();
    // Two cameras with two halves each; the disabled one adds nothing. A camera finishes both
    // halves before the next one starts.
    ASSERT_EQ(4u, Visits().size());
    EXPECT_EQ("front", Visits()[0].currentCamera);
    EXPECT_EQ("front", Visits()[1].currentCamera);
    EXPECT_EQ("back", Visits()[2].currentCamera);
    EXPECT_EQ("back", Visits()[3].currentCamera);
}

TEST_F(CameraRenderTest, AFlatTextureIsNoCubemapTarget)
{
    Camera& camera = NewCamera("eye");
    RenderTexture* flat = NewRenderTexture(16, 16);
    EXPECT_FALSE(camera.RenderToCubemap(flat, 63));
    EXPECT_TRUE(m_Log.Contains("Render texture must be a cubemap"));
    // The casts choose between the overloads for a render texture and a cube map, as a bare null
    // would fit both.
    EXPECT_FALSE(camera.RenderToCubemap(static_cast<RenderTexture*>(nullptr), 63));

    EXPECT_FALSE(camera.RenderToCubemap(static_cast<Cubemap*>(nullptr), 63));
    EXPECT_TRUE(m_Log.Contains("Cubemap is null"));
    Cubemap* floating = Create<Cubemap>();
    // RGBA32 is refused although it holds the same channels as ARGB32; the format itself is what
    // is checked.
    ASSERT_TRUE(floating->InitCubemap(8, 8, kTexFormatRGBA32, 0));
    EXPECT_FALSE(camera.RenderToCubemap(floating, 63));
    EXPECT_TRUE(m_Log.Contains("Unsupported cubemap format - needs to be ARGB32 or RGB24"));
    // Without a pool there is no temporary texture to draw into.
    Cubemap* plain = Create<Cubemap>();
    // The format is accepted here, so the call gets as far as asking for a temporary texture, and
    // this fixture creates no pool.
    ASSERT_TRUE(plain->InitCubemap(8, 8, kTexFormatARGB32, 0));
    EXPECT_FALSE(camera.RenderToCubemap(plain, 63));
    EXPECT_TRUE(m_Log.Contains("Error while rendering to cubemap - failed to get temporary render texture"));
    EXPECT_TRUE(Visits().empty());
}

// Rendering into a cube render texture on Mesa; each face cleared to its own colour by the stand-in
// forward loop and read back.
class CubemapRenderTest : public ShaderRuntimeRenderingTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        ShaderRuntimeRenderingTest::SetUp();
        // Installed after the base set-up, so the services saved are the ones that are in place
        // once the shader runtime is up.
        InstallStandInLoops();
        RenderTexturePool::Create();
    }
    void TearDown() override
    {
        RemoveStandInLoops();
        RenderTexture::SetActive(nullptr);
        // The pool gives up its textures while the device is still there, so this comes before the
        // base class's TearDown.
        GetRenderTexturePool()->ReleaseAll();
        RenderTexturePool::Destroy();
        ShaderRuntimeRenderingTest::TearDown();
    }

    // Each drawn face cleared to its own colour.
    void ClearEachFace(int& face)
    {
        // The counter is captured by reference and must outlive the rendering; at the end it also
        // tells how many faces were drawn.
        WhileDrawing() = [&face](RenderLoop& loop) {
            const ColorRGBABytes c = FaceColor(face++);
            // The hook runs after the camera's own clear for the face, so setting the colour is
            // not enough: a second clear has to put it into the target.
            loop.GetCamera().SetBackgroundColor(ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
            loop.GetCamera().Clear();
        };
    }
    static ColorRGBABytes FaceColor(int face)
    {
        // Face 0 is (40, 255, 0) and face 5 is (240, 105, 85). All three channels differ from face
        // to face, so faces stored in the wrong place are found.
        return ColorRGBABytes(uint8_t(40 * (face + 1)), uint8_t(255 - 30 * face), uint8_t(face * 17), 255);
    }
    // Channels 0-255, within a step of rounding.
    static void ExpectFaceColor(int face, float r, float g, float b)
    {
        const ColorRGBABytes want = FaceColor(face);
        EXPECT_NEAR(want.r, r, 1.5f);
        EXPECT_NEAR(want.g, g, 1.5f);
        EXPECT_NEAR(want.b, b, 1.5f);
    }
};

TEST_F(CubemapRenderTest, MaskSixtyThreeRendersSixFacesAtNinetyDegreesAndAspectOne)
{
    ASSERT_TRUE(gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.hasCubeTargets);
    // 320 / 200 gives an aspect of 1.6, and the field of view is set to 45. Neither matches the 1
    // and 90 degrees of a face, so both the switch and the return can be seen.
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 320, 200));
    Camera& camera = NewCamera("probe", 0.0f, Vector3f(2, 3, 4));
    camera.SetFov(45.0f);
    camera.SetClearFlags(kClearSolidColor);
    const float aspect = camera.GetAspect();
    ASSERT_NEAR(1.6f, aspect, 1e-5f);

    RenderTexture* cube = NewRenderTexture(8, 8, kRTFormatARGB32, 2);
    cube->SetDimension(kTexDimCube);
    ASSERT_TRUE(cube->Create());

    int face = 0;
    ClearEachFace(face);
    m_Log.Clear();
    ASSERT_TRUE(camera.RenderToCubemap(cube, 63));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    ASSERT_EQ(6, face);
    ASSERT_EQ(12u, Visits().size());

    // Every face: 90 degrees (cot 45 = 1 on both axes) and a view from the camera's position.
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("face " + std::to_string(i));
        // Each face leaves two records, so the opaque one of face i is at 2 * i.
        const LoopVisit& visit = Visits()[2 * i];
        EXPECT_NEAR(1.0f, visit.projection.Get(0, 0), 1e-5f);
        EXPECT_NEAR(1.0f, visit.projection.Get(1, 1), 1e-5f);
        // A view matrix takes the camera's own position to the origin, so the length of the result
        // must be 0.
        const Vector3f position = visit.view.MultiplyPoint3(Vector3f(2, 3, 4));
        EXPECT_NEAR(0.0f, Magnitude(position), 1e-4f);
    }
    // +X looks along +x: a point ahead is at negative view z.
    EXPECT_LT(Visits()[0].view.MultiplyPoint3(Vector3f(12, 3, 4)).z, 0.0f);
    // Face 4 looks along +z, and the point ten units further that way must lie ahead of it.
    EXPECT_LT(Visits()[4 * 2].view.MultiplyPoint3(Vector3f(2, 3, 14)).z, 0.0f);

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("read back face " + std::to_string(i));
        // SetActive may answer false here, in which case it is enough that the cube is the active
        // texture.
        ASSERT_TRUE(RenderTexture::SetActive(cube, 0, i) || RenderTexture::GetActive() == cube);
        const uint32_t word = GLES20TestContext::Shared().ReadPixel(3, 5);
        ExpectFaceColor(i, float(word & 0xFF), float((word >> 8) & 0xFF), float((word >> 16) & 0xFF));
    }

    // The camera's own values are back.
    EXPECT_FLOAT_EQ(45.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(aspect, camera.GetAspect());
    // Drawing the faces overrides aspect and view. Both must again be derived by the camera
    // afterwards, not merely hold the old numbers, or they would stop following the window and the
    // transform.
    EXPECT_TRUE(camera.IsImplicitAspect());
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
    // View z runs against the looking direction: for a camera at z = 4 it is 4 - z, so the matrix
    // holds 4 in its translation.
    EXPECT_NEAR(4.0f, camera.GetWorldToCameraMatrix().Get(2, 3), 1e-4f);
}

TEST_F(CubemapRenderTest, OnlyTheFacesOfTheMaskAreRendered)
{
    Camera& camera = NewCamera("probe");
    RenderTexture* cube = NewRenderTexture(4, 4, kRTFormatARGB32, 2);
    cube->SetDimension(kTexDimCube);
    ASSERT_TRUE(cube->Create());
    // Bits 2 and 5 ask for two faces, drawn in rising order: records 0 and 1 belong to face 2, and
    // 2 and 3 to face 5.
    ASSERT_TRUE(camera.RenderToCubemap(cube, (1 << 2) | (1 << 5)));
    ASSERT_EQ(4u, Visits().size());
    // +Y looks up: a point above is ahead; -Z looks back.
    EXPECT_LT(Visits()[0].view.MultiplyPoint3(Vector3f(0, 10, 0)).z, 0.0f);
    EXPECT_LT(Visits()[2].view.MultiplyPoint3(Vector3f(0, 0, -10)).z, 0.0f);
}

TEST_F(CubemapRenderTest, ACubemapReceivesEachFaceThroughATemporaryTexture)
{
    Camera& camera = NewCamera("probe", 0.0f, Vector3f(0, 1, 0));
    camera.SetClearFlags(kClearSolidColor);
    Cubemap* cubemap = Create<Cubemap>();
    ASSERT_TRUE(cubemap->InitCubemap(8, 8, kTexFormatARGB32, 0));
    int face = 0;
    ClearEachFace(face);
    m_Log.Clear();
    ASSERT_TRUE(camera.RenderToCubemap(cubemap, 63));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    ASSERT_EQ(6, face);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("face " + std::to_string(i));
        // The pixel is read from the Cubemap itself, so the face must have been copied out of the
        // temporary texture. Its channels run from 0 to 1 and are scaled to 255 for the
        // comparison.
        const ColorRGBA got = cubemap->GetPixel(i, 4, 4);
        ExpectFaceColor(i, got.r * 255.0f, got.g * 255.0f, got.b * 255.0f);
    }
    // The temporary went back to the pool.
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
}
}  // namespace
