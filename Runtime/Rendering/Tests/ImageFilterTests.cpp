// A camera's image filter lists and their chain on the recording device with the render-texture
// pool: order, temporaries, the LDR switch.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace
{
struct FilterCall
{
    MonoBehaviour* behaviour;
    RenderTexture* source;
    RenderTexture* destination;
};
// Filters are plain function pointers without user data, so what they record has to go through a
// static. SetUp empties it, and a test that renders again clears it first when it counts from
// zero.
std::vector<FilterCall>& Calls()
{
    static std::vector<FilterCall> s_Calls;
    return s_Calls;
}

// Touches no pixels and leaves the active texture as it was. The casts are unchecked, so both
// objects must be render textures or null.
void RecordFilter(MonoBehaviour* behaviour, Object* source, Object* destination)
{
    Calls().push_back({behaviour, static_cast<RenderTexture*>(source), static_cast<RenderTexture*>(destination)});
}

// Differs from RecordFilter just by its address, which lets a test tell apart two entries of the
// same component.
void OtherFilter(MonoBehaviour*, Object*, Object*) {}

class ImageFilterTest : public ShaderRuntimeRenderingTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeRenderingTest::SetUp();
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        for (bool& supported : gGraphicsCaps.renderTargetFormatSupported)
            supported = true;
        // The manager is registered by address and lives in the fixture, so TearDown has to
        // unregister it before the fixture goes. The 16 by 16 size is what the screen grab is
        // compared with later.
        SetScreenManager(&m_Screen);
        m_Screen.SetScreenSize(16, 16);
        ASSERT_EQ(16, m_Screen.GetWidth());
        // Has to exist before the first Prepare or GetTemporary, as both take their textures from
        // it.
        RenderTexturePool::Create();
        // Where the copy shader of a chain's plain copies is looked up.
        Install<ScriptMapper>(kScriptMapperSlot);
        Calls().clear();
    }
    // The order matters: the filter list hands its textures back while the pool still exists, then
    // the pool is emptied and destroyed, and the screen manager is unset before m_Screen is
    // destructed. The base fixture goes last, as it was set up first.
    void TearDown() override
    {
        m_Filters.ReleaseTextures();
        GetRenderTexturePool()->ReleaseAll();
        RenderTexturePool::Destroy();
        SetScreenManager(nullptr);
        ShaderRuntimeRenderingTest::TearDown();
    }

    // Script components on one game object, in component order.
    std::vector<MonoBehaviour*> Behaviours(int count)
    {
        // Each call makes a new object, whose transform is component 0, so behaviours[i] is
        // component i + 1.
        Orvun::GameObject& gameObject = NewGameObject("effects");
        std::vector<MonoBehaviour*> behaviours;
        for (int i = 0; i < count; ++i)
            behaviours.push_back(static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::kClassID)));
        return behaviours;
    }

    ScreenManager m_Screen;
    ImageFilters m_Filters;
};

// Only the order of the list is checked; nothing runs. Added as b[1], b[0], b[2], b[2], the
// entries must come out as b[0], b[1], b[2], b[2]: sorted by component, and stable between equal
// ones.
TEST_F(ImageFilterTest, FiltersRunInTheOrderOfTheirComponents)
{
    std::vector<MonoBehaviour*> b = Behaviours(3);
    // Components 2 and 1 (the transform is 0), added in that order.
    m_Filters.Add({b[1], &RecordFilter, false, false});
    m_Filters.Add({b[0], &RecordFilter, false, false});
    // Two of one component keep the order added.
    m_Filters.Add({b[2], &RecordFilter, false, false});
    m_Filters.Add({b[2], &OtherFilter, false, false});
    ASSERT_EQ(4u, m_Filters.GetFinalFilters().size());
    EXPECT_EQ(b[0], m_Filters.GetFinalFilters()[0].behaviour);
    EXPECT_EQ(b[1], m_Filters.GetFinalFilters()[1].behaviour);
    EXPECT_EQ(&RecordFilter, m_Filters.GetFinalFilters()[2].callback);
    EXPECT_EQ(&OtherFilter, m_Filters.GetFinalFilters()[3].callback);
    // The fourth field was false in each entry, so all of them went to the final list and none to
    // the opaque one.
    EXPECT_TRUE(m_Filters.GetOpaqueFilters().empty());

    // The component still has an entry with RecordFilter. Removal takes one entry, not both of the
    // component's, so four become three.
    m_Filters.Remove({b[2], &OtherFilter, false, false});
    EXPECT_EQ(3u, m_Filters.GetFinalFilters().size());
}

// With three filters the image goes A to t1, t1 to t2, t2 to the target. That makes two links
// between filters, hence two temporaries besides texture A.
TEST_F(ImageFilterTest, AChainOfThreeUsesTwoTemporariesAtMostAndTheLastWritesTheTarget)
{
    std::vector<MonoBehaviour*> b = Behaviours(3);
    for (MonoBehaviour* behaviour : b)
        m_Filters.Add({behaviour, &RecordFilter, false, false});
    // Prepare comes before Run because it makes texture A, which the first filter reads. The
    // pointer is fetched now, as Run gives the texture back.
    m_Filters.Prepare(false, false, 1);
    RenderTexture* a = m_Filters.GetTextureA();
    ASSERT_TRUE(a);
    m_Filters.Run(nullptr, false, false, true, false);

    ASSERT_EQ(3u, Calls().size());
    EXPECT_EQ(a, Calls()[0].source);
    // The target passed to Run was null, so the last filter gets null, not a temporary.
    EXPECT_EQ(nullptr, Calls()[2].destination);
    for (size_t i = 1; i < Calls().size(); ++i)
        EXPECT_EQ(Calls()[i - 1].destination, Calls()[i].source);
    // A set, because each link turns up twice: as the destination of one call and the source of
    // the next.
    std::set<RenderTexture*> temporaries;
    for (const FilterCall& call : Calls())
        for (RenderTexture* texture : {call.source, call.destination})
            if (texture && texture != a)
                temporaries.insert(texture);
    EXPECT_LE(temporaries.size(), 2u);
    // Everything went back to the pool.
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
}

// The third field of b[1] is the LDR switch. Expected path: HDR texture A, b[0], HDR temporary,
// b[1], LDR temporary, b[2], target.
TEST_F(ImageFilterTest, AFilterThatGoesToLDRGivesTheRestOfAnHDRChainLDRTextures)
{
    std::vector<MonoBehaviour*> b = Behaviours(3);
    m_Filters.Add({b[0], &RecordFilter, false, false});
    m_Filters.Add({b[1], &RecordFilter, true, false});
    m_Filters.Add({b[2], &RecordFilter, false, false});
    m_Filters.Prepare(false, true, 1);
    // The test takes this texture itself and so has to release it at the end. It is a real texture
    // so that the last destination can be told from the null of the other chains.
    RenderTexture* target = GetRenderTexturePool()->GetTemporary(16, 16, 0, 0, 0, RenderTexturePool::kReadWriteDefault, 1);
    m_Filters.Run(target, false, false, false, true);

    ASSERT_EQ(3u, Calls().size());
    const int hdrFormat = CurrentGfxDevice()->GetDefaultHDRRTFormat();
    // Read after the run, when the chain's textures are back in the pool. This relies on the pool
    // keeping released textures alive.
    EXPECT_EQ(hdrFormat, Calls()[0].source->GetColorFormat());
    EXPECT_EQ(hdrFormat, Calls()[1].source->GetColorFormat());
    // From the LDR filter on, nothing is HDR.
    EXPECT_NE(hdrFormat, Calls()[1].destination->GetColorFormat());
    EXPECT_NE(hdrFormat, Calls()[2].source->GetColorFormat());
    EXPECT_EQ(target, Calls()[2].destination);
    GetRenderTexturePool()->ReleaseTemporary(target);
}
// No render takes place: the test prepares the filters by hand and then lets the loop's clean-up
// alone give the textures back.
TEST_F(ImageFilterTest, TheCamerasRenderLoopCleanUpReturnsTheIntermediates)
{
    Camera& camera = NewCamera("eye");
    std::vector<MonoBehaviour*> b = Behaviours(1);
    ImageFilters& filters = camera.GetImageFilters();
    filters.Add({b[0], &RecordFilter, false, true});
    filters.Prepare(false, false, 1);
    // With an after-opaque filter in the list, Prepare gets both textures, which is why two are in
    // use.
    ASSERT_TRUE(filters.GetTextureA());
    ASSERT_TRUE(filters.GetTextureB());
    EXPECT_EQ(2u, GetRenderTexturePool()->GetInUseCount());
    RenderLoop loop(camera);
    loop.Cleanup();
    EXPECT_EQ(nullptr, filters.GetTextureA());
    EXPECT_EQ(nullptr, filters.GetTextureB());
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
}

// What the stand-in loop drew into, between the filter calls.
std::vector<RenderTexture*>& DrawnInto()
{
    static std::vector<RenderTexture*> s_Targets;
    return s_Targets;
}

// The camera's target as the loop sees it.
std::vector<RenderTexture*>& LoopTargets()
{
    static std::vector<RenderTexture*> s_Targets;
    return s_Targets;
}

// Stands in for the forward loop, which a render calls once for the opaque and once for the
// transparent half. It notes both the active texture and the camera's target, as the two must
// agree in each half.
void DrawIntoActive(RenderLoop& loop, RenderObjectList&, bool)
{
    DrawnInto().push_back(RenderTexture::GetActive());
    LoopTargets().push_back(loop.GetCamera().GetCurrentTargetTexture());
    // The null behaviour marks this entry as a draw, and the source slot holds the texture drawn
    // into.
    Calls().push_back({nullptr, RenderTexture::GetActive(), nullptr});
}

// As a script's copy does, the destination ends up active.
void CopyingFilter(MonoBehaviour* behaviour, Object* source, Object* destination)
{
    RecordFilter(behaviour, source, destination);
    // For the last filter the destination is null, which makes the screen active.
    RenderTexture::SetActive(static_cast<RenderTexture*>(destination));
}

// The first filter's fourth field is true, so it runs between the halves; the second runs at the
// end. Expected path: opaque half into T0, b[0] from T0 to T1, transparent half into T1, b[1] from
// T1 to the screen.
TEST_F(ImageFilterTest, ACameraDrawsIntoTheIntermediateAndFiltersAfterTheOpaqueHalfAndAtTheEnd)
{
    gGraphicsCaps.hasTextureTargets = true;
    Camera& camera = NewCamera("eye");
    std::vector<MonoBehaviour*> b = Behaviours(2);
    camera.GetImageFilters().Add({b[0], &CopyingFilter, false, true});
    camera.GetImageFilters().Add({b[1], &CopyingFilter, false, false});
    // SetUp clears just the calls, so these two lists may still hold entries of an earlier test,
    // and the checks below index them from 0.
    DrawnInto().clear();
    LoopTargets().clear();
    const RenderLoopServices saved = GetRenderLoopServices();
    GetRenderLoopServices().forward = &DrawIntoActive;
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetTargetAndViewport);
    GetRenderLoopServices() = saved;

    // Opaque half, the after-opaque filter, transparent half, the final filter.
    ASSERT_EQ(4u, Calls().size());
    EXPECT_EQ(nullptr, Calls()[0].behaviour);
    EXPECT_EQ(b[0], Calls()[1].behaviour);
    EXPECT_EQ(nullptr, Calls()[2].behaviour);
    EXPECT_EQ(b[1], Calls()[3].behaviour);
    // The scene went into the first intermediate, which the after-opaque filter read.
    ASSERT_TRUE(DrawnInto()[0]);
    EXPECT_EQ(DrawnInto()[0], Calls()[1].source);
    // The camera's own target must name the texture that is really active, or code asking the
    // camera in mid-render would get the wrong one.
    EXPECT_EQ(DrawnInto()[0], LoopTargets()[0]);
    EXPECT_EQ(Calls()[1].destination, LoopTargets()[1]);
    // The transparent half drew where the after-opaque filter wrote, and the end went to the screen.
    EXPECT_EQ(Calls()[1].destination, DrawnInto()[1]);
    EXPECT_EQ(DrawnInto()[1], Calls()[3].source);
    EXPECT_EQ(nullptr, Calls()[3].destination);
    // The render gave its intermediates back and its target is the camera's own again.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
    EXPECT_EQ(nullptr, camera.GetCurrentTargetTexture());
}
// Runs a hook once, from the first filter call after it is set.
std::function<void()>& WhileFiltering()
{
    // A std::function, so that a hook can capture a test's locals. Those captured by reference
    // must still be alive when the filter runs.
    static std::function<void()> s_Hook;
    return s_Hook;
}

// The call is recorded before the hook runs, so a hook finds its own filter's textures in
// Calls().back().
void HookedFilter(MonoBehaviour* behaviour, Object* source, Object* destination)
{
    RecordFilter(behaviour, source, destination);
    if (std::function<void()> hook = WhileFiltering())
    {
        // Reset before the hook is run, so later filters of the same chain find none. The local
        // copy keeps the captures alive while the hook executes.
        WhileFiltering() = nullptr;
        hook();
    }
}

// For one test: render textures as targets, and a stand-in for the forward loop.
class StandInForwardLoop
{
public:
    // The initializer list copies the services before the body replaces the forward entry, so
    // m_Saved holds the real one.
    explicit StandInForwardLoop(RenderLoopServices::DrawList forward) : m_Saved(GetRenderLoopServices())
    {
        gGraphicsCaps.hasTextureTargets = true;
        GetRenderLoopServices().forward = forward;
    }
    // Being a destructor, it also restores the services when a failed ASSERT leaves the test
    // early.
    ~StandInForwardLoop() { GetRenderLoopServices() = m_Saved; }

private:
    RenderLoopServices m_Saved;
};

// The hook runs inside b[0], while Run is working through the chain. That chain must still have
// its three steps, with b[1] no longer called; the next has b[0], b[2], b[3], b[4] and b[5], five
// calls ending with b[5].
TEST_F(ImageFilterTest, FiltersAddedOrRemovedByAFilterWaitForTheNextChain)
{
    std::vector<MonoBehaviour*> b = Behaviours(6);
    for (int i = 0; i < 3; ++i)
        m_Filters.Add({b[i], &HookedFilter, false, false});
    WhileFiltering() = [&] {
        m_Filters.Remove({b[1], &HookedFilter, false, false});
        for (int i = 3; i < 6; ++i)
            m_Filters.Add({b[i], &RecordFilter, false, false});
    };
    m_Filters.Prepare(false, false, 1);
    m_Filters.Run(nullptr, false, false, true, false);
    // The removed filter's step passes the image on unchanged, so the last still writes the target.
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ(b[0], Calls()[0].behaviour);
    EXPECT_EQ(b[2], Calls()[1].behaviour);
    EXPECT_EQ(nullptr, Calls()[1].destination);
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());

    Calls().clear();
    // Needed again, because the first Run gave its textures back.
    m_Filters.Prepare(false, false, 1);
    m_Filters.Run(nullptr, false, false, true, false);
    ASSERT_EQ(5u, Calls().size());
    EXPECT_EQ(b[5], Calls()[4].behaviour);
}

TEST_F(ImageFilterTest, FiltersThatDrawOverTheImageLetTheCameraDrawStraightToTheScreen)
{
    const StandInForwardLoop loop(&DrawIntoActive);
    const RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(*m_Device);
    Camera& camera = NewCamera("eye");
    std::vector<MonoBehaviour*> b = Behaviours(2);
    // The flag is set separately, as the four values given here do not include it.
    ImageFilter drawsOver{b[0], &RecordFilter, false, false};
    drawsOver.drawsOverImage = true;
    camera.GetImageFilters().Add(drawsOver);
    DrawnInto().clear();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetTargetAndViewport);

    // The scene went to the screen, the filter read a copy of it and drew over the screen.
    // The loop's opaque and transparent halves, then the filter.
    ASSERT_EQ(3u, Calls().size());
    // A null active texture is the screen: with nothing but filters that draw over the image, the
    // camera needs no intermediate.
    EXPECT_EQ(nullptr, DrawnInto()[0]);
    EXPECT_EQ(nullptr, DrawnInto()[1]);
    EXPECT_EQ(b[0], Calls()[2].behaviour);
    ASSERT_TRUE(Calls()[2].source);
    EXPECT_EQ(nullptr, Calls()[2].destination);
    // One grab of the full 16 by 16 screen is the filter's source; it cannot read the screen while
    // drawing to it.
    ASSERT_EQ(1u, device.GetGrabs().size());
    EXPECT_EQ(16, device.GetGrabs()[0].width);
    EXPECT_EQ(16, device.GetGrabs()[0].height);
    // Copies into the filter's destination would look for the copy shader, which this test lacks.
    const char* const kCopyShaderMissing = "The shader \"Hidden/BlitCopy\" is missing";
    // The log serves as a copy counter: a plain copy looks for the shader and reports it missing.
    // None is needed here, as the picture is already on the screen.
    EXPECT_EQ(0, m_Log.Count(kCopyShaderMissing));

    // Beside a filter that makes its own picture, the camera draws into an intermediate again, and
    // the filter that draws over the image gets it copied into its destination first.
    camera.GetImageFilters().Add({b[1], &RecordFilter, false, false});
    // The grabs and the log are not cleared. Below, one grab is therefore still the one from the
    // first render, and the one message comes from the second.
    Calls().clear();
    DrawnInto().clear();
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetTargetAndViewport);
    ASSERT_EQ(4u, Calls().size());
    EXPECT_NE(nullptr, DrawnInto()[0]);
    EXPECT_EQ(b[0], Calls()[2].behaviour);
    EXPECT_EQ(DrawnInto()[0], Calls()[2].source);
    EXPECT_EQ(1u, device.GetGrabs().size());
    EXPECT_EQ(1, m_Log.Count(kCopyShaderMissing));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
}

// The hook destroys the camera from within its first filter, once between the halves and once at
// the end. The render must then stop without touching the camera and still return its textures.
TEST_F(ImageFilterTest, ACameraDestroyedByOneOfItsFiltersEndsItsRenderAndGivesBackItsTextures)
{
    const StandInForwardLoop loop(&DrawIntoActive);
    for (bool afterOpaque : {true, false})
    {
        SCOPED_TRACE(afterOpaque ? "after the opaque half" : "at the end");
        Calls().clear();
        Camera& camera = NewCamera("eye");
        // The ID and the object are fetched before the render, because the camera reference
        // dangles afterwards.
        const int cameraID = camera.GetInstanceID();
        Orvun::GameObject* doomed = camera.GetGameObject();
        // These components sit on an object of their own and outlive the camera, so if b[1] is not
        // called, that is due to the camera's end and not to its own.
        std::vector<MonoBehaviour*> b = Behaviours(2);
        camera.GetImageFilters().Add({b[0], &HookedFilter, false, afterOpaque});
        camera.GetImageFilters().Add({b[1], &RecordFilter, false, afterOpaque});
        WhileFiltering() = [doomed] { DestroyGameObjectHierarchy(*doomed); };
        CullResults results;
        camera.Cull(results);
        camera.Render(results, kRenderFlagSetTargetAndViewport);
        EXPECT_EQ(nullptr, Object::IDToPointer(cameraID));
        // The opaque half (and, for a final filter, the transparent half) before the one filter call.
        ASSERT_EQ(afterOpaque ? 2u : 3u, Calls().size());
        EXPECT_EQ(b[0], Calls().back().behaviour);
        // The state that marks a running filter has to be undone even though the camera is gone.
        EXPECT_FALSE(IsInsideImageFilter());
        RenderTexture::SetActive(nullptr);
        EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
    }
}
// The transparent half's records as the loop got them; each renderer is asked its layer.
std::vector<size_t>& TransparentCounts()
{
    static std::vector<size_t> s_Counts;
    return s_Counts;
}

// Reads through each record's renderer on purpose: a record still pointing to a destroyed renderer
// would be followed here, not merely counted.
void CountTransparent(RenderLoop&, RenderObjectList& records, bool opaque)
{
    if (opaque)
        return;
    for (const RenderObjectData& record : records)
        record.node->renderer->GetLayerIndex();
    // Pushed even when it is 0, so {0} says that the half ran with nothing to draw, while an empty
    // list would say that it did not run.
    TransparentCounts().push_back(records.size());
}

// The records are gathered by Cull, before the after-opaque filter destroys the renderer or its
// material. They must be gone from the list by the time the transparent half gets it.
TEST_F(ImageFilterTest, WhatTheOpaqueFiltersScriptsDestroyIsNotDrawnInTheTransparentHalf)
{
    const StandInForwardLoop loop(&CountTransparent);
    Mesh& mesh = *Create<Mesh>();
    const Vector3f positions[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    mesh.SetVertices(positions, 3);
    struct Case
    {
        const char* name;
        bool destroyMaterial;
    };
    for (const Case& c : {Case{"the renderer", false}, Case{"its material", true}})
    {
        SCOPED_TRACE(c.name);
        TransparentCounts().clear();
        Camera& camera = NewCamera("eye");
        Orvun::GameObject& glass = NewGameObject("glass", Vector3f(0, 0, 10));
        static_cast<MeshFilter*>(AddComponent(glass, MeshFilter::kClassID))->SetSharedMeshObject(&mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(glass, MeshRenderer::kClassID));
        Orvun::Material* material = Create<Orvun::Material>();
        // Queue 3000 puts the glass in the transparent half, which is drawn after the filter has
        // run.
        material->SetCustomRenderQueue(3000);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Orvun::Material>(material), 0);
        glass.Activate();
        std::vector<MonoBehaviour*> b = Behaviours(1);
        camera.GetImageFilters().Add({b[0], &HookedFilter, false, true});
        // Captures by reference, which works because the hook runs during Render in this same
        // round.
        WhileFiltering() = [&] {
            if (c.destroyMaterial)
                DestroyAndDeleteObject(material);
            else
                DestroyGameObjectHierarchy(glass);
        };
        // Applies the changes made to the glass before Cull looks at the scene.
        Renderer::ProcessPendingRendererUpdates();
        CullResults results;
        camera.Cull(results);
        // The glass was visible to begin with, so a count of 0 later comes from the destruction
        // and not from culling.
        ASSERT_EQ(1u, results.nodes.size());
        camera.Render(results, kRenderFlagSetTargetAndViewport);
        EXPECT_EQ(std::vector<size_t>{0}, TransparentCounts());
        // Unharmed, the glass is drawn.
        if (c.destroyMaterial)
        {
            // The hook is used up, so this second render destroys nothing. With a new material the
            // same renderer counts as 1 again, which shows that just the missing material kept it
            // out.
            TransparentCounts().clear();
            Orvun::Material* kept = Create<Orvun::Material>();
            kept->SetCustomRenderQueue(3000);
            renderer.SetMaterial(PPtr<Orvun::Material>(kept), 0);
            Renderer::ProcessPendingRendererUpdates();
            CullResults again;
            camera.Cull(again);
            camera.Render(again, kRenderFlagSetTargetAndViewport);
            EXPECT_EQ(std::vector<size_t>{1}, TransparentCounts());
            // In the other case the hook has already destroyed the glass.
            DestroyGameObjectHierarchy(glass);
        }
        DestroyGameObjectHierarchy(*camera.GetGameObject());
    }
}

// The first filter destroys its source in one round and its destination in the other. The
// remaining filters must still be called, and the last must still write to the screen.
TEST_F(ImageFilterTest, TexturesAFilterDestroysAreNotFollowedByTheRestOfTheChain)
{
    const StandInForwardLoop loop(&DrawIntoActive);
    for (bool source : {true, false})
    {
        SCOPED_TRACE(source ? "its source" : "its destination");
        Calls().clear();
        Camera& camera = NewCamera("eye");
        std::vector<MonoBehaviour*> b = Behaviours(3);
        camera.GetImageFilters().Add({b[0], &HookedFilter, false, false});
        camera.GetImageFilters().Add({b[1], &RecordFilter, false, false});
        camera.GetImageFilters().Add({b[2], &RecordFilter, false, false});
        WhileFiltering() = [source] {
            // The entry of the running filter itself, as HookedFilter records before it calls the
            // hook.
            const FilterCall& call = Calls().back();
            DestroyAndDeleteObject(source ? call.source : call.destination);
        };
        // The hook works in the first render only. The second shows that the destroyed texture is
        // not used again: two renders of two halves and three filters make ten calls.
        for (int render = 0; render < 2; ++render)
        {
            CullResults results;
            camera.Cull(results);
            camera.Render(results, kRenderFlagSetTargetAndViewport);
        }
        // Both halves and three filters each time.
        EXPECT_EQ(10u, Calls().size());
        EXPECT_EQ(nullptr, Calls().back().destination);
        RenderTexture::SetActive(nullptr);
        DestroyGameObjectHierarchy(*camera.GetGameObject());
    }
}
}  // namespace
