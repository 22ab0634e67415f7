/*
 * Drives the render loops over hand-built cull results on a recording device and checks which
 * passes, lights and batches come out. The fixture's helpers add objects and lamps to one
 * CullResults, then Render lists the lamps for each object and runs the loop. Lists go to
 * PrepareAndKeep, which draws them and keeps the entries built, until a test calls
 * ConnectForwardRenderLoop to put the real list functions in. Results are read back from the
 * shared render log, the kept lists and the device's recorded calls and parameters. The plain TEST
 * cases near the end call the batch comparison, the pass filter and the service table without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Testing/CornerProbes.h"
#include "Runtime/Rendering/PrePassRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/VertexLitRenderLoop.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

using Orvun::Material;

namespace
{
// Pass 0 is the base pass and pass 1 the additive one. The additive pass yields a single entry in
// the prepared list, however many pixel lights are then drawn with it.
const char kForwardSource[] =
    "Shader \"Lit\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } }"
    " Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }";
// The ForwardAdd pass is here to be refused: an object drawn vertex-lit must leave it out even
// when a lamp is in reach.
const char kVertexLitSource[] =
    "Shader \"VertexOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } }"
    " Pass { Tags { \"LightMode\" = \"VertexLM\" } } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }";
const char kBaseOnlySource[] = "Shader \"BaseOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }";
// The pass that needs the option comes first, so with soft vegetation off the one entry left has
// pass index 1, not 0.
const char kVegetationSource[] =
    "Shader \"Grass\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" \"RequireOptions\" = \"SoftVegetation\" } }"
    " Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }";

// A drawable that logs each draw with the red of the pixel light colour the device holds then.
class DrawLogger : public TestRenderNode
{
public:
    // Drawers share the same bounds ten units along z, so lamps rank alike for them unless a test
    // moves one.
    DrawLogger(const std::string& name, Material* material)
        : TestRenderNode(name, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1))), m_Material(material)
    {
    }
    // The log entry is "name:red" with the six decimals std::to_string writes, for example
    // "early:0.000000" with no lamp. Tests cut the name off by its length: substr(4) for "lit:",
    // substr(2) for "a:".
    void Render(int, const VertexChannelBindings&) override
    {
        const Vector4f& colour = CurrentGfxDevice()->GetBuiltinParamValues().GetVectorParam(kShaderVecPixelLightColor0);
        RenderLog().push_back(m_Name + ":" + std::to_string(colour.x));
        // Runs inside the draw, so the callback sees the device state this draw was given, such as
        // the scissor.
        if (m_OnDraw)
            m_OnDraw();
    }
    int MaterialCount() const override { return 1; }
    PPtr<Material> MaterialAt(int) const override { return PPtr<Material>(m_Material->GetInstanceID()); }

    Material* m_Material;
    std::function<void()> m_OnDraw;
};

class LoggingRenderable : public Renderable
{
public:
    explicit LoggingRenderable(std::string name) : m_Name(std::move(name)) {}
    void RenderRenderable(const CullResults&) override { RenderLog().push_back(m_Name); }
    std::string m_Name;
};

// What the forward loop built for each list.
struct PreparedList
{
    bool opaque;
    std::vector<RenderPassEntry> passes;
    // Total size of the light sets behind the passes. It grows with the number of distinct sets,
    // not of objects, which is how sharing is seen.
    size_t lightSetBytes;
};
// A function-local static, so its content outlives a test. SetUp empties it, and a test that
// renders twice clears it between the frames.
std::vector<PreparedList>& Prepared()
{
    static std::vector<PreparedList> s_Prepared;
    return s_Prepared;
}
// Has the signature of the forward list service. Prepare also draws the list, so tests that use
// this hook can check the render log as well as the entries.
void PrepareAndKeep(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    ForwardRenderLoop forward(loop, list);
    forward.Prepare(opaque, loop.GetCullResults()->lights, false, opaque);
    // The passes are stored in a vector of their own because the loop object ends with this call.
    Prepared().push_back({opaque, forward.GetPasses(), forward.GetLightSetBytes()});
}

class ForwardRenderLoopTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        Prepared().clear();
        RenderLog().clear();
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        m_Quality = &Install<QualitySettings>(kQualitySettingsSlot);
        // Above the lamp count of most tests, so the cap does not shape their results. Tests about
        // the cap lower it. Level() reads m_Quality, so the quality settings must be installed
        // first.
        Level().pixelLightCount = 4;
        // Stays in force until a test calls ConnectForwardRenderLoop, which replaces this pointer.
        // After that nothing more is added to Prepared().
        GetRenderLoopServices().forward = &PrepareAndKeep;
        m_Camera = &NewCamera("eye");
        m_Loop.reset(new RenderLoop(*m_Camera));
    }
    void TearDown() override
    {
        // The loop was built on the fixture's camera, so it goes before the base class tears down.
        m_Loop.reset();
        m_Drawers.clear();
        GetRenderLoopServices().forward = nullptr;
        RendererTest::TearDown();
    }

    // Makes a new material on each call, so two drawers of the same source still differ in
    // material and do not share a pass setup. Tests that need equal objects build one material and
    // their nodes by hand.
    DrawLogger& Drawer(const char* name, const char* source, int queue = 2000)
    {
        Material* material = Material::CreateWithShader(MakeShader(source), 0);
        material->SetCustomRenderQueue(queue);
        // Held by unique_ptr, so the returned reference and the node's raw pointer stay good when
        // the vector grows.
        m_Drawers.emplace_back(new DrawLogger(name, material));
        DrawLogger& drawer = *m_Drawers.back();
        VisibleNode node;
        node.renderer = &drawer;
        // A copy taken now: a test that changes m_Bounds later must also write the node's
        // worldAABB.
        node.worldAABB = drawer.m_Bounds;
        node.localAABB = AABB(Vector3f::zero, Vector3f(1, 1, 1));
        // Exactly 0.999 is the value at which SetObjectScaleAndFade turns the LOD fade keyword
        // off, so the object draws unfaded.
        node.lodFade = 0.999f;
        node.worldMatrix = Matrix4x4f::identity;
        m_Cull.nodes.push_back(node);
        return drawer;
    }
    // A point light near the drawers, listed as visible and reaching every drawer.
    Light& PointLight(const char* name, const Vector3f& position)
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        Light& light = *static_cast<Light*>(AddComponent(gameObject, Light::kClassID));
        light.SetType(kLightPoint);
        light.SetRange(30.0f);
        gameObject.Activate();
        // No culling runs here, so the record is filled by hand. It names the light by instance
        // ID, not by pointer.
        VisibleLightRecord record;
        record.lightInstanceID = light.GetInstanceID();
        record.type = kLightPoint;
        record.hasRect = true;
        record.screenRect = Rectf(0, 0, 1, 1);
        record.worldBounds = AABB(position, Vector3f(30, 30, 30));
        m_Cull.lights.records.push_back(record);
        // Must stay equal to the number of point records pushed. All records here are points, so
        // one group count is enough.
        m_Cull.lights.groupSizes[kVisiblePoints]++;
        return light;
    }
    // Rebuilds the per-object light lists on each call, since tests add and remove nodes between
    // frames. Node n owns the indices from lightOffsets[n] up to lightOffsets[n + 1]. With two
    // nodes and three lamps the offsets are 0, 3, 6 and the indices 0, 1, 2, 0, 1, 2.
    void Render(int path = kRenderPathForward)
    {
        m_Cull.lightIndices.clear();
        m_Cull.lightOffsets.clear();
        for (size_t n = 0; n < m_Cull.nodes.size(); ++n)
        {
            m_Cull.lightOffsets.push_back(int(m_Cull.lightIndices.size()));
            for (size_t l = 0; l < m_Cull.lights.records.size(); ++l)
                m_Cull.lightIndices.push_back(int(l));
        }
        // The closing offset ends the last node's range. With no nodes it is the only entry, 0.
        m_Cull.lightOffsets.push_back(int(m_Cull.lightIndices.size()));
        m_Loop->DoRenderLoop(path, m_Cull, false);
    }
    // A reference into the current quality level, so a change made through it counts from the next
    // Render.
    QualitySetting& Level() { return m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())]; }
    // The light mode sits in bits 8 to 15 of the pass word and the pass index in the low byte. The
    // modes come back in the order of the entries.
    std::vector<int> LightModes(const PreparedList& list) const
    {
        std::vector<int> modes;
        for (const RenderPassEntry& entry : list.passes)
            modes.push_back(int((entry.passWord >> 8) & 0xFF));
        return modes;
    }

    RenderSettings* m_Settings = nullptr;
    QualitySettings* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
    std::unique_ptr<RenderLoop> m_Loop;
    // Its nodes hold raw pointers to the drawers below. Remove a node no later than its drawer, or
    // the next Render reaches a destroyed object.
    CullResults m_Cull;
    std::vector<std::unique_ptr<DrawLogger>> m_Drawers;
};

TEST_F(ForwardRenderLoopTest, TheOpaqueListDrawsOverTheCamerasClearAndTheTransparentOneOverThat)
{
    ConnectForwardRenderLoop();
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    Drawer("wall", kForwardSource, 2000);
    Drawer("glass", kForwardSource, 3000);
    // The second frame has nothing to draw, yet the camera must still clear once with the same
    // colour and depth.
    for (const bool withObjects : {true, false})
    {
        SCOPED_TRACE(withObjects ? "two objects" : "nothing visible");
        if (!withObjects)
            m_Cull.nodes.clear();
        Device().ClearCalls();
        // Clears are counted as a difference across the frame, so what was recorded earlier does
        // not matter.
        const size_t before = Device().GetClears().size();
        Render();
        ASSERT_EQ(before + 1, Device().GetClears().size()) << "one clear a frame";
        const RecordingGfxDevice::ClearCall& clear = Device().GetClears().back();
        EXPECT_EQ(7u, clear.flags);
        EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 1), clear.color);
        EXPECT_FLOAT_EQ(1.0f, clear.depth);
    }
    // The log is not emptied between the frames, so a total of two also shows that the second one
    // drew nothing.
    EXPECT_EQ(2u, RenderLog().size()) << "each object drawn once, in the first frame";
}

TEST_F(ForwardRenderLoopTest, VertexLitOnlyShadersDrawTheirVertexPassesAndNoAdditiveOnes)
{
    Drawer("plain", kVertexLitSource);
    // With a lamp in reach, the missing additive pass cannot be put down to a lack of lights.
    PointLight("lamp", Vector3f(0, 1, 10));
    Render();
    ASSERT_FALSE(Prepared().empty());
    EXPECT_EQ(std::vector<int>{ShaderLab::kPassVertex}, LightModes(Prepared()[0]));
}

TEST_F(ForwardRenderLoopTest, ThreePixelLightsDrawThreeAdditivePassesTheLastFaded)
{
    // Four lamps reach the object but three may be pixel lights. They lie 1, 2, 3 and 20 units
    // from its centre, so "d" is the one left out.
    Level().pixelLightCount = 3;
    Drawer("lit", kForwardSource);
    PointLight("a", Vector3f(0, 1, 10));
    PointLight("b", Vector3f(0, 2, 10));
    PointLight("c", Vector3f(0, 3, 10));
    PointLight("d", Vector3f(0, 20, 10));
    Render();
    ASSERT_FALSE(Prepared().empty());
    // Two entries but four draws: the additive entry is drawn once for each of the three pixel
    // lights.
    EXPECT_EQ((std::vector<int>{ShaderLab::kPassForwardBase, ShaderLab::kPassForwardAdd}), LightModes(Prepared()[0]));
    // The base draw, then one draw per pixel light.
    ASSERT_EQ(4u, RenderLog().size());
    const float full = std::stof(RenderLog()[1].substr(4));
    EXPECT_GT(full, 0.0f);
    // Whole entries are compared, name and red alike. The lamps differ in distance, so this also
    // shows that the colour handed to the shader is not scaled by distance.
    EXPECT_EQ(RenderLog()[1], RenderLog()[2]);
    const float last = std::stof(RenderLog()[3].substr(4));
    EXPECT_LT(last, full) << "the last pixel light carries the set's fade";
    EXPECT_GT(last, 0.0f);
}

// Objects lit alike keep one light set between them, and each still draws with its own lights:
// here the lamps rank by distance, so that the objects nearer the other lamp get a set of their own.
TEST_F(ForwardRenderLoopTest, ObjectsLitAlikeShareOneLightSet)
{
    // The red values 0.5 and 0.25 tell the lamps apart in the log, which holds nothing else about
    // the light.
    PointLight("near the first", Vector3f(-3, 0, 10)).SetColor(ColorRGBA(0.5f, 0, 0, 1));
    PointLight("near the others", Vector3f(4, 0, 10)).SetColor(ColorRGBA(0.25f, 0, 0, 1));
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
    {
        DrawLogger& drawer = Drawer(names[i], kForwardSource);
        // Object "a" lies 0 from the first lamp and 7 from the second; the other three lie 7 and 0
        // from them. That makes two rankings, hence two light sets.
        const float x = i == 0 ? -3.0f : 4.0f;
        drawer.m_Bounds = AABB(Vector3f(x, 0, 10), Vector3f(1, 1, 1));
        // The node took its bounds when Drawer made it, so the moved bounds are written here too.
        m_Cull.nodes.back().worldAABB = drawer.m_Bounds;
    }
    Render();
    ASSERT_FALSE(Prepared().empty());
    // Four objects with two lights each, but only two sets of two lights: one for "a" and one
    // shared by "b", "c" and "d".
    EXPECT_EQ(2 * ObjectLightSet::SizeOf(2), Prepared()[0].lightSetBytes);
    // The base draws, then each object's two additive draws, its nearer lamp first.
    ASSERT_EQ(12u, RenderLog().size());
    // Entries 0 to 3 are the base draws. The additive draws follow in pairs at 4, 6, 8 and 10,
    // each pair from one object.
    for (size_t i = 4; i < RenderLog().size(); i += 2)
    {
        const std::string& nearer = RenderLog()[i];
        const std::string& farther = RenderLog()[i + 1];
        ASSERT_EQ(nearer[0], farther[0]);
        const float nearerRed = std::stof(nearer.substr(2)), fartherRed = std::stof(farther.substr(2));
        if (nearer[0] == 'a')
            EXPECT_GT(nearerRed, fartherRed) << nearer << " " << farther;
        else
            EXPECT_LT(nearerRed, fartherRed) << nearer << " " << farther;
    }
}

// A lamp's additive draws all fall inside its scissor, set once for the run of them; every other
// draw, and the device after the loop, have the scissor as it was before.
TEST_F(ForwardRenderLoopTest, ALampsAdditiveRunSetsItsScissorOnceAndNothingElseDrawsInIt)
{
    Drawer("a", kForwardSource);
    Drawer("b", kForwardSource);
    Drawer("c", kForwardSource);
    // Its queue is one later, so its base draw must come after the additive draws of queue 2000
    // and find the scissor off again.
    Drawer("late", kBaseOnlySource, 2001);
    PointLight("lamp", Vector3f(0, 1, 10));
    // Only part of the screen, in place of the full rectangle PointLight gives.
    m_Cull.lights.records.back().screenRect = Rectf(0.25f, 0.25f, 0.5f, 0.5f);
    std::vector<std::string> scissors;
    for (std::unique_ptr<DrawLogger>& drawer : m_Drawers)
        drawer->m_OnDraw = [&scissors, &drawer] {
            // The lambda refers to the vector's own element, so m_Drawers must not grow or shrink
            // between here and Render.
            scissors.push_back(drawer->m_Name + (CurrentGfxDevice()->IsScissorEnabled() ? ":on" : ":off"));
        };
    auto& device = static_cast<RecordingGfxDevice&>(*m_Device);
    // Puts the scissor in a known state, so that "as it was before" means off in the checks below.
    device.DisableScissor();
    device.ClearCalls();
    Render();

    // The three bases, their three additive draws, then the later queue's base.
    std::sort(scissors.begin(), scissors.begin() + 3);
    // The order inside each group of three is not part of the test, so each group is sorted by
    // itself. A draw that slipped into the other group would still show.
    std::sort(scissors.begin() + 3, scissors.begin() + 6);
    EXPECT_EQ((std::vector<std::string>{"a:off", "b:off", "c:off", "a:on", "b:on", "c:on", "late:off"}), scissors);
    // The camera's clear scissors itself; the draws come after it.
    const std::vector<std::string>& calls = device.GetCalls();
    const auto cleared = std::find(calls.begin(), calls.end(), std::string("Clear"));
    ASSERT_NE(calls.end(), cleared);
    EXPECT_EQ(1, std::count(cleared, calls.end(), std::string("SetScissorRect")))
        << "the lamp's rectangle is set once for its run of draws";
    EXPECT_FALSE(device.IsScissorEnabled());
}

// Objects of one material under one lamp set the additive pass and the lamp up once for the run
// of them; under two lamps each object sets each lamp's pass.
TEST_F(ForwardRenderLoopTest, ALampsRunOfEqualObjectsSetsItsAdditivePassOnce)
{
    struct Case
    {
        int lamps;
        int passesSet;
    };
    // With one lamp the base pass and the additive pass are each set once, which makes 2. With two
    // lamps the base is set once and each of the three objects sets both lamps' passes: 1 + 3 * 2
    // = 7.
    for (const Case& c : {Case{1, 2}, Case{2, 1 + 3 * 2}})
    {
        SCOPED_TRACE(c.lamps);
        // Drops the nodes before their drawers, and the light records with them. Lamps of the
        // previous case are then no longer listed as visible.
        m_Cull = CullResults();
        m_Drawers.clear();
        RenderLog().clear();
        // One material for the three objects. Drawer() would give each its own and break the run.
        Material* shared = Material::CreateWithShader(MakeShader(kForwardSource), 0);
        for (const char* name : {"a", "b", "c"})
        {
            m_Drawers.emplace_back(new DrawLogger(name, shared));
            VisibleNode node;
            node.renderer = m_Drawers.back().get();
            node.worldAABB = m_Drawers.back()->m_Bounds;
            node.localAABB = AABB(Vector3f::zero, Vector3f(1, 1, 1));
            node.lodFade = 0.999f;
            node.worldMatrix = Matrix4x4f::identity;
            m_Cull.nodes.push_back(node);
        }
        for (int lamp = 0; lamp < c.lamps; ++lamp)
            PointLight("lamp", Vector3f(0, float(1 + lamp), 10));
        ConnectForwardRenderLoop();
        Device().ClearCalls();
        Render();

        EXPECT_EQ(c.passesSet, Device().CountCalls("SetShadersThreadable"));
        // Three base draws and one additive draw per object and lamp: 6 with one lamp, 9 with two.
        ASSERT_EQ(size_t(3 + 3 * c.lamps), RenderLog().size());
        // Each additive draw still carries its lamp's colour.
        for (size_t i = 3; i < RenderLog().size(); ++i)
            EXPECT_GT(std::stof(RenderLog()[i].substr(2)), 0.0f) << RenderLog()[i];
    }
}

TEST_F(ForwardRenderLoopTest, ANegativePixelLightCountAllowsNoPixelLights)
{
    // Must act as zero. Taken as an unsigned number, -2 would be a huge cap and let both lamps
    // through.
    Level().pixelLightCount = -2;
    Drawer("lit", kForwardSource);
    PointLight("a", Vector3f(0, 1, 10));
    PointLight("b", Vector3f(0, 2, 10));
    Render();
    ASSERT_FALSE(Prepared().empty());
    EXPECT_EQ(std::vector<int>{ShaderLab::kPassForwardBase}, LightModes(Prepared()[0]));
}

// A renderable that runs before the object's queue and destroys a light its light set names.
class LightDestroyer : public Renderable
{
public:
    explicit LightDestroyer(Light& light) : m_Light(&light) {}
    void RenderRenderable(const CullResults&) override
    {
        // Destroys the whole game object, so m_Light dangles afterwards and this may run only
        // once.
        DestroyObjectWithChecks(m_Light->GetGameObject());
        RenderLog().push_back("destroyed");
    }
    Light* m_Light;
};

TEST_F(ForwardRenderLoopTest, ALightDestroyedDuringTheDrawingGetsNoAdditiveDraw)
{
    Drawer("lit", kForwardSource, 2000);
    PointLight("kept", Vector3f(0, 1, 10));
    LightDestroyer destroyer(PointLight("doomed", Vector3f(0, 2, 10)));
    // Queue 1000 puts the destruction ahead of the object's draws at 2000. The registry is given
    // the address of a local, so it is removed right after Render, before an ASSERT could leave
    // the test.
    GetCameraRegistry().AddRenderObject(1000, &destroyer);
    ConnectForwardRenderLoop();
    Render();
    GetCameraRegistry().RemoveRenderObject(&destroyer);
    ASSERT_EQ(3u, RenderLog().size()) << "the base draw and one additive draw";
    // The other two entries are the object's base draw and the additive draw of the lamp that was
    // kept.
    EXPECT_EQ("destroyed", RenderLog()[0]);
}

TEST_F(ForwardRenderLoopTest, VertexPassesGetFixedFunctionLightsAndAlwaysPassesNone)
{
    struct Case
    {
        const char* source;
        int lights;
    };
    // In this order, so each case changes what the one before left.
    const Case cases[] = {
        {kVertexLitSource, 1},
        {"Shader \"Unlit\" { SubShader { Pass { Tags { \"LightMode\" = \"Always\" } } } }", 0},
    };
    // The lamp is visible in both cases, so a count of 0 comes from the "Always" pass and not from
    // missing lights. It also shows that the light enabled for the Vertex pass was switched off.
    PointLight("lamp", Vector3f(0, 1, 10));
    ConnectForwardRenderLoop();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        m_Cull.nodes.clear();
        Drawer("thing", c.source);
        Render();
        EXPECT_EQ(c.lights, Device().GetEnabledLightCount());
    }
}

TEST_F(ForwardRenderLoopTest, AdditivePassesNeedPixelLights)
{
    Drawer("dark", kForwardSource);
    Render();
    ASSERT_FALSE(Prepared().empty());
    EXPECT_EQ(std::vector<int>{ShaderLab::kPassForwardBase}, LightModes(Prepared()[0]));
}

TEST_F(ForwardRenderLoopTest, TwoDrawnPassesMarkBothEntriesAndNeverMerge)
{
    Drawer("first", kForwardSource);
    Drawer("second", kForwardSource);
    PointLight("lamp", Vector3f(0, 1, 10));
    Render();
    ASSERT_FALSE(Prepared().empty());
    const std::vector<RenderPassEntry>& passes = Prepared()[0].passes;
    // Two objects with a base and an additive entry each. All four carry the multi-pass bit, but
    // only one entry per object carries the first-pass bit.
    ASSERT_EQ(4u, passes.size());
    int firsts = 0;
    for (const RenderPassEntry& entry : passes)
    {
        EXPECT_NE(0u, entry.passWord & kForwardMultiPassBit);
        firsts += (entry.passWord & kForwardFirstPassBit) ? 1 : 0;
    }
    EXPECT_EQ(2, firsts);

    Prepared().clear();
    // The node goes first because it points to the drawer removed next.
    m_Cull.nodes.pop_back();
    m_Drawers.pop_back();
    Drawer("single", kBaseOnlySource);
    Render();
    ASSERT_FALSE(Prepared().empty());
    // Nodes and drawers are added in pairs, which lets recordIndex serve as an index into
    // m_Drawers. The entries of "first" keep the bit, so only those of "single" are held to having
    // none.
    for (const RenderPassEntry& entry : Prepared()[0].passes)
        EXPECT_TRUE(m_Drawers[size_t(entry.recordIndex)]->m_Name != "single" ||
                    (entry.passWord & kForwardMultiPassBit) == 0);
}

TEST_F(ForwardRenderLoopTest, SoftVegetationPassesFollowTheQualityLevel)
{
    Drawer("grass", kVegetationSource);
    Level().softVegetation = false;
    Render();
    // Two lists a frame, the opaque one first. The transparent one is prepared even though it
    // holds no objects.
    ASSERT_EQ(2u, Prepared().size());
    ASSERT_EQ(1u, Prepared()[0].passes.size());
    // The low byte is the pass index: only the second pass, which needs no option, is left.
    EXPECT_EQ(1u, Prepared()[0].passes[0].passWord & 0xFF);

    Prepared().clear();
    Level().softVegetation = true;
    Render();
    ASSERT_FALSE(Prepared().empty());
    // With the option on, the soft pass joins the plain one and does not replace it.
    EXPECT_EQ(2u, Prepared()[0].passes.size());
}

TEST_F(ForwardRenderLoopTest, RenderablesRunAtTheirQueuesInPlace)
{
    Drawer("early", kBaseOnlySource, 1000);
    Drawer("geometry", kBaseOnlySource, 2000);
    Drawer("glass", kBaseOnlySource, 3000);
    Drawer("overlay", kBaseOnlySource, 4000);
    LoggingRenderable at2000("renderable2000"), at4000("renderable4000");
    GetCameraRegistry().AddRenderObject(2000, &at2000);
    GetCameraRegistry().AddRenderObject(4000, &at4000);
    ConnectForwardRenderLoop();
    Render();
    GetCameraRegistry().RemoveRenderObject(&at2000);
    GetCameraRegistry().RemoveRenderObject(&at4000);
    // A renderable runs before the objects of the same queue, as "renderable2000" does before
    // "geometry". No lamp is listed, so the red is zero throughout.
    const std::vector<std::string> expected = {"early:0.000000", "renderable2000", "geometry:0.000000",
                                               "glass:0.000000", "renderable4000", "overlay:0.000000"};
    EXPECT_EQ(expected, RenderLog());
}

TEST_F(ForwardRenderLoopTest, ARenderableBeyondEveryRecordRunsAtTheEndOfItsList)
{
    Drawer("geometry", kBaseOnlySource, 2000);
    // No object has a queue of 4000 or above, so no later draw could trigger this renderable.
    LoggingRenderable at4000("renderable4000");
    GetCameraRegistry().AddRenderObject(4000, &at4000);
    ConnectForwardRenderLoop();
    Render();
    GetCameraRegistry().RemoveRenderObject(&at4000);
    const std::vector<std::string> expected = {"geometry:0.000000", "renderable4000"};
    EXPECT_EQ(expected, RenderLog());
}

// A different scale breaks the batch too, but keeps the pass: the inverse scale reaches the shader
// with the draw.
TEST_F(ForwardRenderLoopTest, EqualDrawsShareABatchAndAFadeStepApartBreaksIt)
{
    // The draws count those from the dynamic batch buffer and those from the meshes' own buffers
    // together. The passes set are counted apart, because a broken batch can still keep its pass.
    struct Case
    {
        const char* source;
        float secondFade;
        float secondScale;
        int draws;
        int passesSet;
    };
    // Equal objects become one draw. A fade lower by 0.0625 costs a second draw and a second pass
    // setup, while a scale of 2 costs only the draw. The two-pass shader gives 2 objects * 2
    // passes = 4 draws, yet each pass is set up once.
    const Case cases[] = {
        {kBaseOnlySource, 0.999f, 1.0f, 1, 1},
        {kBaseOnlySource, 0.999f - 0.0625f, 1.0f, 2, 2},
        {kBaseOnlySource, 0.999f, 2.0f, 2, 1},
        // Objects of two drawn passes never join the previous object's batch.
        {"Shader \"TwoPass\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } }"
         " Pass { Tags { \"LightMode\" = \"Always\" } } } }",
         0.999f, 1.0f, 4, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.secondFade);
        SCOPED_TRACE(c.secondScale);
        Material* material = Material::CreateWithShader(MakeShader(c.source), 0);
        m_Cull.nodes.clear();
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < 2; ++i)
        {
            MeshRenderer& renderer = NewMeshRenderer("mesh", &Quad(), Vector3f(float(i), 0, 10));
            renderer.SetMaterial(PPtr<Material>(material->GetInstanceID()), 0);
            const float scale = i == 0 ? 1.0f : c.secondScale;
            renderer.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(scale, scale, scale));
            VisibleNode node;
            node.renderer = &renderer;
            // Without the batchable interface the node could not show batching; the nodes made by
            // Drawer leave it unset.
            node.batchable = renderer.AsBatchable();
            node.worldAABB = renderer.GetWorldAABB();
            node.worldMatrix = renderer.GetWorldMatrix();
            node.invScale = renderer.GetInverseScale();
            node.lodFade = i == 0 ? 0.999f : c.secondFade;
            m_Cull.nodes.push_back(node);
            renderers.push_back(&renderer);
        }
        ConnectForwardRenderLoop();
        const size_t batchedBefore = Device().GetRecordingDynamicVBO().GetDraws().size();
        Device().ClearCalls();
        Render();
        EXPECT_EQ(c.passesSet, Device().CountCalls("SetShadersThreadable"));
        // Batched draws pile up in the dynamic buffer over the cases, so only those added by this
        // frame are counted.
        size_t draws = Device().GetRecordingDynamicVBO().GetDraws().size() - batchedBefore;
        for (MeshRenderer* renderer : renderers)
        {
            Mesh* mesh = renderer->GetMeshForRendering();
            draws += static_cast<RecordingVBO*>(mesh->GetVertexBuffer(1u << kShaderChannelVertex))->GetDraws().size();
        }
        EXPECT_EQ(size_t(c.draws), draws);
    }
}

// A renderer on light probes adds the probes' light to its spherical harmonics when the scene has
// probes; without them, or when it does not use them, it is lit by the ambient alone.
TEST_F(ForwardRenderLoopTest, ARendererOnLightProbesTakesTheirLightWhenTheSceneHasThem)
{
    LightmapSettings& lightmaps = Install<LightmapSettings>(kLightmapSettingsSlot);
    // One cell of probes around the renderer, all of one colour: the blend is that colour.
    LightProbes& probes = *Create<LightProbes>();
    LightProbeCoefficients grey;
    std::fill(std::begin(grey.sh), std::end(grey.sh), 0.5f);
    CornerProbes::BakeOneColour(probes, grey);
    m_Settings->SetAmbientLight(ColorRGBA(0.2f, 0.2f, 0.2f, 1));
    Material* material = Material::CreateWithShader(MakeShader(kBaseOnlySource), 0);
    ConnectForwardRenderLoop();
    // The constant band of the red harmonics the draw was given.
    const auto redConstant = [&](bool sceneProbes, bool useProbes) {
        // Draws one renderer and reads the harmonics its draw left on the device. The node list is
        // emptied each time so that no other object's values are read.
        lightmaps.SetLightProbes(sceneProbes ? &probes : nullptr);
        m_Cull.nodes.clear();
        MeshRenderer& renderer = NewMeshRenderer("mesh", &Quad(), Vector3f(0.2f, 0.2f, 0.2f));
        renderer.SetMaterial(PPtr<Material>(material->GetInstanceID()), 0);
        renderer.SetUseLightProbes(useProbes);
        VisibleNode node;
        node.renderer = &renderer;
        node.worldAABB = renderer.GetWorldAABB();
        node.worldMatrix = renderer.GetWorldMatrix();
        node.lodFade = 0.999f;
        m_Cull.nodes.push_back(node);
        Render();
        return Device().GetBuiltinParamValues().GetVectorParam(kShaderVecSHAr).w;
    };
    const float ambientOnly = redConstant(false, false);
    // Compared exactly: without probe light both must go through the same ambient-only result.
    EXPECT_EQ(ambientOnly, redConstant(false, true)) << "no probes in the scene";
    EXPECT_EQ(ambientOnly, redConstant(true, false)) << "a renderer off the probes";
    EXPECT_GT(redConstant(true, true), ambientOnly + 0.1f) << "the probes' light added";
    lightmaps.SetLightProbes(nullptr);
}

// Batch states that differ only where the case says.
struct LightSetBuffer
{
    // Aligned for the cast below. Zeroed as a whole, padding included, so two buffers start out
    // equal byte for byte.
    alignas(8) uint8_t bytes[sizeof(ObjectLightSet)] = {};
    ObjectLightSet& Set() { return *reinterpret_cast<ObjectLightSet*>(bytes); }
};

TEST(ForwardBatchStateTest, SHBytesAndFadeStepsBreakABatch)
{
    // The change is applied to the second state and its light set only; the first stays as the
    // reference.
    struct Case
    {
        const char* name;
        void (*change)(ForwardBatchState& state, ObjectLightSet& set);
        bool equal;
    };
    // The fade limit itself breaks the batch: 0.25 + 0.0625 is exact in a float, so that case sits
    // right on the boundary, while 0.06 stays under it. The harmonics case flips a single bit,
    // which a comparison with a tolerance would let pass.
    const Case cases[] = {
        {"same", [](ForwardBatchState&, ObjectLightSet&) {}, true},
        {"one SH byte",
         [](ForwardBatchState&, ObjectLightSet& set) { reinterpret_cast<uint8_t*>(set.sh)[13] ^= 1; }, false},
        {"fade 0.0625 apart", [](ForwardBatchState& state, ObjectLightSet&) { state.lodFade += 0.0625f; }, false},
        {"fade just under 0.0625 apart", [](ForwardBatchState& state, ObjectLightSet&) { state.lodFade += 0.06f; },
         true},
        {"pixel fade", [](ForwardBatchState&, ObjectLightSet& set) { set.pixelFade = 0.5f; }, false},
        {"light mode", [](ForwardBatchState& state, ObjectLightSet&) { state.lightMode = 0; }, false},
        {"custom properties", [](ForwardBatchState& state, ObjectLightSet&) { state.customPropertiesHash = 7; },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightSetBuffer a, b;
        a.Set().pixelFade = b.Set().pixelFade = 1.0f;
        a.Set().sh[3] = b.Set().sh[3] = 0.25f;
        ForwardBatchState first, second;
        first.rendererType = second.rendererType = kRendererMesh;
        first.lightMode = second.lightMode = ShaderLab::kPassForwardBase;
        first.lodFade = second.lodFade = 0.25f;
        // The two states point to different buffers, so the "same" case passes only if the sets
        // are compared by content and not by address.
        first.lights = &a.Set();
        second.lights = &b.Set();
        c.change(second, b.Set());
        EXPECT_EQ(c.equal, ForwardBatchState::Equals(first, second));
    }
}

TEST(ForwardBatchStateTest, TheStartingStateNeverMatches)
{
    LightSetBuffer a;
    // A default state must not equal a real draw, or the first draw could join a batch that was
    // never opened. Comparing the draw with itself shows that the mismatch comes from the starting
    // state.
    ForwardBatchState start, draw;
    draw.rendererType = kRendererMesh;
    draw.lights = &a.Set();
    EXPECT_FALSE(ForwardBatchState::Equals(start, draw));
    EXPECT_TRUE(ForwardBatchState::Equals(draw, draw));
}

TEST_F(ForwardRenderLoopTest, ALODFadeOfExactly0999SwitchesTheFadeKeywordOff)
{
    const ShaderKeyword keyword = CreateShaderKeyword("ENABLE_LOD_FADE");
    SetObjectScaleAndFade(Device(), 0.999f, 0.5f);
    EXPECT_FALSE(GetGlobalShaderKeywordSet().IsEnabled(keyword));
    const Vector4f& scale = Device().GetBuiltinParamValues().GetScaleParam();
    // The fade goes to z and the inverse scale to w, and both are written even when the keyword is
    // off.
    EXPECT_EQ(0.999f, scale.z);
    EXPECT_EQ(0.5f, scale.w);
    SetObjectScaleAndFade(Device(), 0.5f, 1.0f);
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(keyword));
    // Going back to 0.999 after 0.5 shows that the keyword is actively switched off, not just left
    // unset.
    SetObjectScaleAndFade(Device(), 0.999f, 1.0f);
    EXPECT_FALSE(GetGlobalShaderKeywordSet().IsEnabled(keyword));
}

TEST(ForwardPassFilterTest, LightModesByHowTheObjectIsDrawn)
{
    using namespace ShaderLab;
    struct Case
    {
        UInt32 available, required;
        int mode;
        bool lightmapped, rgbm, vertexLit, pixelLights, accepted;
    };
    // The first two rows need the required option to be among the available ones. An additive pass
    // needs pixel lights, and a vertex-lit object refuses ForwardBase. A lightmapped vertex-lit
    // object takes VertexLM or VertexLMRGBM by the rgbm flag and never plain Vertex. "Always" is
    // accepted both ways.
    const Case cases[] = {
        {0, 1, kPassForwardBase, false, false, false, true, false},
        {1, 1, kPassForwardBase, false, false, false, true, true},
        {0, 0, kPassForwardAdd, false, false, false, false, false},
        {0, 0, kPassForwardAdd, false, false, false, true, true},
        {0, 0, kPassVertex, false, false, false, true, false},
        {0, 0, kPassPrePassBase, false, false, false, true, false},
        {0, 0, kPassAlways, false, false, false, false, true},
        {0, 0, kPassVertex, false, false, true, false, true},
        {0, 0, kPassVertex, true, false, true, false, false},
        {0, 0, kPassVertexLM, true, false, true, false, true},
        {0, 0, kPassVertexLM, true, true, true, false, false},
        {0, 0, kPassVertexLMRGBM, true, true, true, false, true},
        {0, 0, kPassForwardBase, false, false, true, true, false},
        {0, 0, kPassAlways, true, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.accepted, ForwardPassFilter(c.available, c.required, c.mode, c.lightmapped, c.rgbm, c.vertexLit,
                                                c.pixelLights));
    }
}
}  // namespace

TEST(ForwardRenderLoopConnectionTest, EachPathDrawsThroughItsOwnLoop)
{
    RenderLoopServices& services = GetRenderLoopServices();
    // No fixture cleans up here, so the table is saved and put back by hand. The checks are EXPECT
    // and not ASSERT, so a failure still reaches the restore.
    const RenderLoopServices saved = services;
    // Emptied first, so that pointers connected earlier cannot satisfy the checks.
    services = RenderLoopServices();
    ConnectForwardRenderLoop();
    EXPECT_EQ(&RenderForwardList, services.forward);
    EXPECT_EQ(&RenderVertexLitList, services.vertexLit);
    EXPECT_EQ(&RenderPrePassList, services.prePass);
    services = saved;
}

namespace
{
const char kTwoVertexPassesSource[] =
    "Shader \"TwoVertex\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } }"
    " Pass { Tags { \"LightMode\" = \"Always\" } } } }";

// The vertex-lit path draws each object with its vertex-lit subshader's passes the filter accepts:
// nothing of a forward-only shader, the "Vertex" pass of an object whose lightmap index names no
// lightmap, both passes of a two-pass shader marked so that they never batch.
TEST_F(ForwardRenderLoopTest, TheVertexLitLoopDrawsTheVertexLitSubshadersPasses)
{
    ConnectForwardRenderLoop();
    // Whole pass words are compared. Here they hold the pass index and the flag bits, without the
    // light mode the forward loop stores in bits 8 to 15. Index 3 names no lightmap, so that
    // object takes the Vertex pass like an unlightmapped one.
    const struct
    {
        const char* name;
        const char* source;
        int lightmapIndex;
        std::vector<UInt32> passWords;
    } cases[] = {
        {"forward only", kForwardSource, -1, {}},
        {"vertex lit", kVertexLitSource, -1, {0u | kVertexLitFirstPassBit}},
        {"lightmap past the maps", kVertexLitSource, 3, {0u | kVertexLitFirstPassBit}},
        {"two passes", kTwoVertexPassesSource, -1,
         {0u | kVertexLitFirstPassBit | kVertexLitMultiPassBit, 1u | kVertexLitMultiPassBit}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prepared().clear();
        m_Cull.nodes.clear();
        Drawer("thing", c.source).SetLightmapIndex(c.lightmapIndex);
        Render(kRenderPathVertexLit);
        // Must be checked before the second Prepare below, which draws again and adds to the log.
        EXPECT_EQ(c.passWords.size(), RenderLog().size()) << "one draw per entry in the frame";
        // The loop's own records of the frame, prepared (and drawn) again to read its entries.
        RenderObjectList records = m_Loop->GetOpaqueRecords();
        // Works on a copy of the records, which has to outlive the loop object built on it.
        VertexLitRenderLoop vertexLit(*m_Loop, records);
        vertexLit.Prepare(true, m_Cull.lights, false, false);
        std::vector<UInt32> words;
        for (const RenderPassEntry& entry : vertexLit.GetPasses())
            words.push_back(entry.passWord);
        EXPECT_EQ(c.passWords, words);
        // Drops both the frame's draws and those of the second Prepare, so the next case counts
        // from zero.
        RenderLog().clear();
    }
}

// Up to eight fixed-function lights reach an object, the most important ones; the ninth is left.
TEST_F(ForwardRenderLoopTest, TheVertexLitLoopAppliesAtMostEightLights)
{
    ConnectForwardRenderLoop();
    // Nine lamps at x = 0 to 8, all within range. The fixture's pixel light count of 4 does not
    // limit fixed-function lights, or the result would be 4 and not 8.
    for (int i = 0; i < 9; ++i)
        PointLight("lamp", Vector3f(float(i), 1, 10));
    Drawer("lit", kVertexLitSource);
    Render(kRenderPathVertexLit);
    EXPECT_EQ(8, Device().GetEnabledLightCount());
    ASSERT_EQ(1u, RenderLog().size()) << "one draw of the Vertex pass";
}

// Two equal objects share one pass setup and one batch; a different material breaks the run.
TEST_F(ForwardRenderLoopTest, TheVertexLitLoopSetsThePassOncePerRun)
{
    ConnectForwardRenderLoop();
    Material* shared = Material::CreateWithShader(MakeShader(kVertexLitSource), 0);
    for (const char* name : {"a", "b"})
    {
        m_Drawers.emplace_back(new DrawLogger(name, shared));
        VisibleNode node;
        node.renderer = m_Drawers.back().get();
        node.worldAABB = m_Drawers.back()->m_Bounds;
        node.lodFade = 0.999f;
        node.worldMatrix = Matrix4x4f::identity;
        m_Cull.nodes.push_back(node);
    }
    // Same source, but Drawer gives it a material of its own, and that is enough to end the run of
    // "a" and "b".
    Drawer("c", kVertexLitSource);
    Device().ClearCalls();
    Render(kRenderPathVertexLit);
    EXPECT_EQ(3u, RenderLog().size());
    EXPECT_EQ(2, Device().CountCalls("DisableLights")) << "lights set for the run of a and b, then for c";
}
}  // namespace
