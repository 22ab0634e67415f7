// Halos from components and lights in the scene's halo manager, and the batch it draws for a
// camera on the recording device: handles, the fade near the camera, the skips and the limit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/StripBuilder.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Installs render settings and a halo manager in their slots, so that components and lights reach
// the same manager the tests inspect and draw with.
class HaloTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        UseSampleBuiltinResources();
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        m_Halos = &Install<HaloManager>(kHaloManagerSlot);
        // The member declared here hides the base's m_Device, so the base's has to be named in
        // full. Unqualified, the right-hand side would be this fixture's own pointer, still null.
        m_Device = static_cast<RecordingGfxDevice*>(ShaderRuntimeRenderingTest::m_Device);
    }

    // The batch the manager draws for the camera; empty when it draws nothing.
    std::vector<StripVertex> Draw(Camera& camera)
    {
        GetCameraRegistry().SetCurrentCamera(&camera);
        RecordingDynamicVBO& buffer = m_Device->GetRecordingDynamicVBO();
        // The draws add up over the whole test. Comparing the count before and after keeps an
        // earlier batch from being taken for a new one when nothing is drawn.
        const size_t before = buffer.GetDraws().size();
        m_Halos->RenderRenderable(CullResults());
        if (buffer.GetDraws().size() == before)
            return {};
        const RecordingDynamicVBO::Draw& draw = buffer.GetDraws().back();
        EXPECT_EQ(kDrawTriangleStrip, draw.mode);
        std::vector<StripVertex> vertices(draw.vertexCount);
        EXPECT_EQ(draw.vertexCount * sizeof(StripVertex), draw.vertexBytes.size());
        // The size check above does not stop the function, so the copy is limited to the shorter
        // of the two lengths.
        std::memcpy(vertices.data(), draw.vertexBytes.data(), std::min(draw.vertexBytes.size(),
                                                                        vertices.size() * sizeof(StripVertex)));
        return vertices;
    }

    // AddHalo makes an entry with default values and UpdateHalo fills it in. The layers are a bit
    // mask and not an index: the default 1 is the bit of layer 0.
    int AddHaloAt(const Vector3f& position, float size, ColorRGBABytes color, UInt32 layers = 1)
    {
        const int handle = m_Halos->AddHalo();
        m_Halos->UpdateHalo(handle, position, color, size, layers);
        return handle;
    }

    RenderSettings* m_Settings = nullptr;
    HaloManager* m_Halos = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(HaloTest, HandlesCountOnFromTheLastEntryAndAStaleHandleChangesNothing)
{
    const int a = m_Halos->AddHalo(), b = m_Halos->AddHalo(), c = m_Halos->AddHalo();
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    const HaloEntry& fresh = m_Halos->GetEntries()[0];
    EXPECT_EQ(Vector3f::zero, fresh.position);
    EXPECT_EQ(ColorRGBABytes(0, 0, 0, 255), fresh.color);
    EXPECT_EQ(1.0f, fresh.size);
    EXPECT_EQ(1u, fresh.layers);

    // Deleting closes the gap and keeps the order. The last entry still has handle 3, so the next
    // one gets 4 and handle 2 is not reused.
    m_Halos->DeleteHalo(b);
    ASSERT_EQ(2u, m_Halos->GetEntries().size());
    EXPECT_EQ(a, m_Halos->GetEntries()[0].handle);
    EXPECT_EQ(c, m_Halos->GetEntries()[1].handle);
    EXPECT_EQ(4, m_Halos->AddHalo());

    // Handle 2 is gone by now, and 0 and -5 were never given out. The three entries and their size
    // of 1 show that nothing was removed and that the 7 was written nowhere.
    m_Halos->UpdateHalo(b, Vector3f(1, 2, 3), ColorRGBABytes(9, 9, 9, 9), 7.0f, 2);
    m_Halos->DeleteHalo(b);
    m_Halos->DeleteHalo(0);
    m_Halos->DeleteHalo(-5);
    ASSERT_EQ(3u, m_Halos->GetEntries().size());
    for (const HaloEntry& entry : m_Halos->GetEntries())
        EXPECT_EQ(1.0f, entry.size) << "handle " << entry.handle;
}

TEST_F(HaloTest, TheColourFadesWithinTwiceTheSizeAndTheHaloIsSkippedWithinItsSize)
{
    ASSERT_TRUE(GetHaloMaterial()) << "the built-in halo shader of the sample's resources";
    Camera& camera = NewCamera("eye");
    struct Case
    {
        float distance;
        bool drawn;
        int k;
    };
    // Size 10: camera-space Z = -distance.
    const Case cases[] = {{25.0f, true, 255}, {20.0f, true, 255}, {15.0f, true, 128},
                          {10.0f, true, 0},   {9.99f, false, 0},  {-15.0f, false, 0}};
    const ColorRGBABytes color(255, 200, 10, 128);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        const int handle = AddHaloAt(Vector3f(1, 2, c.distance), 10.0f, color);
        const std::vector<StripVertex> vertices = Draw(camera);
        if (!c.drawn)
            EXPECT_TRUE(vertices.empty());
        else
        {
            ASSERT_EQ(21u, vertices.size());
            ColorRGBABytes expected = color;
            if (c.distance < 20.0f)
                for (int i = 0; i < 4; ++i)
                    expected[i] = uint8_t(color[i] * (c.k + 1) / 256);
            for (const StripVertex& v : vertices)
                EXPECT_EQ(expected, v.color);
            // The raised centre, then the rim from the left middle, counter-clockwise.
            EXPECT_NEAR(1.0f, vertices[0].position.x, 1e-5f);
            EXPECT_NEAR(2.0f, vertices[0].position.y, 1e-5f);
            // The camera looks along negative Z, so adding 3.33 moves the centre towards it: at
            // distance 15 it lies at -11.67, while the rim stays at -15.
            EXPECT_NEAR(-c.distance + 3.33f, vertices[0].position.z, 1e-4f);
            EXPECT_EQ(Vector2f(0.5f, 0.5f), vertices[0].uv);
            EXPECT_NEAR(1.0f - 10.0f, vertices[2].position.x, 1e-5f);
            EXPECT_NEAR(-c.distance, vertices[2].position.z, 1e-4f);
            EXPECT_EQ(Vector2f(0.0f, 0.5f), vertices[2].uv);
            EXPECT_NEAR(1.0f + 10.0f, vertices[12].position.x, 1e-5f);
            EXPECT_NEAR(2.0f + 10.0f, vertices[12].position.y, 1e-5f);
            EXPECT_EQ(Vector2f(1.0f, 1.0f), vertices[12].uv);
            EXPECT_EQ(vertices[0].position, vertices[20].position);
        }
        // Without this, the next case would draw the earlier halo as well, and the count of 21
        // vertices would no longer hold.
        m_Halos->DeleteHalo(handle);
    }
}

TEST_F(HaloTest, LayersOutsideTheCullingMaskAndReplacementRendersDrawNothing)
{
    ASSERT_TRUE(GetHaloMaterial());
    Camera& camera = NewCamera("eye");
    camera.SetCullingMask(1u << 3);
    AddHaloAt(Vector3f(0, 0, 30), 1.0f, ColorRGBABytes(255, 255, 255, 255), 1u << 4);
    EXPECT_TRUE(Draw(camera).empty());
    // One shared bit is enough: layer 3 is in the mask, layer 0 is not. The first halo is still in
    // the list, so 21 vertices rather than 42 show that it was left out.
    AddHaloAt(Vector3f(0, 0, 30), 1.0f, ColorRGBABytes(255, 255, 255, 255), (1u << 3) | 1u);
    EXPECT_EQ(21u, Draw(camera).size());

    CullResults replacement;
    // The camera and the visible halo are the same as just before, so only the replacement shader
    // can keep this call from drawing.
    replacement.replacementShader = 12345;
    const size_t before = m_Device->GetRecordingDynamicVBO().GetDraws().size();
    m_Halos->RenderRenderable(replacement);
    EXPECT_EQ(before, m_Device->GetRecordingDynamicVBO().GetDraws().size());
}

TEST_F(HaloTest, AtMost3120AreDrawnAndTheChunkIsSizedByWhatIsDrawn)
{
    ASSERT_TRUE(GetHaloMaterial());
    Camera& camera = NewCamera("eye");
    // Five more than the limit, all in front of the camera and far beyond the fade, so that
    // nothing but the limit can leave one out.
    for (int i = 0; i < HaloManager::kMaxDrawnHalos + 5; ++i)
        AddHaloAt(Vector3f(0, 0, 50), 1.0f, ColorRGBABytes(10, 10, 10, 255));
    const std::vector<StripVertex> vertices = Draw(camera);
    // With the 3120 of the test's name this makes 65520 vertices. One more halo would make 65541,
    // more than 16-bit indices can address.
    EXPECT_EQ(size_t(HaloManager::kMaxDrawnHalos) * 21, vertices.size());
    const RecordingDynamicVBO::ChunkRequest& request = m_Device->GetRecordingDynamicVBO().GetRequests().back();
    // The request counts the halos that are drawn, not the entries in the list, of which there are
    // five more.
    EXPECT_EQ(uint32_t(HaloManager::kMaxDrawnHalos) * 21, request.maxVertices);
    EXPECT_EQ(kStripChannels, request.channelMask);

    m_Device->GetRecordingDynamicVBO().RefuseNextChunk();
    EXPECT_TRUE(Draw(camera).empty()) << "no room: nothing drawn";
}

// Halos are drawn only with the material made from the halo shader: once that material is gone,
// or holds another shader now, nothing is drawn until a halo source makes it again.
TEST_F(HaloTest, OnlyTheMaterialMadeWithTheHaloShaderDrawsHalos)
{
    Shader* flare =
        static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID::Shader, "Internal-Flare.shader"));
    ASSERT_NE(nullptr, flare);
    Camera& camera = NewCamera("eye");
    AddHaloAt(Vector3f(0, 0, 30), 1.0f, ColorRGBABytes(255, 255, 255, 255));
    const struct
    {
        const char* name;
        std::function<void(Orvun::Material&)> spoil;
    } cases[] = {
        {"its shader changed", [&](Orvun::Material& material) { material.SetShader(flare); }},
        {"destroyed", [](Orvun::Material& material) { Orvun::DestroyObjectWithChecks(&material); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvun::Material* made = GetHaloMaterial();
        ASSERT_NE(nullptr, made);
        // The ID is read before the material is spoiled, because in the second case the object no
        // longer exists afterwards. The ID also tells a remade material from the old one.
        const int madeID = made->GetInstanceID();
        EXPECT_EQ(21u, Draw(camera).size());
        c.spoil(*made);
        // Drawing does not make the material again by itself; that takes the GetHaloMaterial call
        // below.
        EXPECT_TRUE(Draw(camera).empty()) << "no halo material: nothing drawn";
        // As a halo source asks for it when it loads.
        Orvun::Material* remade = GetHaloMaterial();
        ASSERT_NE(nullptr, remade);
        EXPECT_NE(madeID, remade->GetInstanceID());
        EXPECT_NE(flare, remade->GetShader());
        EXPECT_EQ(21u, Draw(camera).size());
    }
}

TEST_F(HaloTest, AComponentKeepsItsEntryWhileEnabledAndActiveAndTakesItWhenDestroyed)
{
    Orvun::GameObject& owner = NewGameObject("glow", Vector3f(1, 2, 3));
    owner.SetLayer(5);
    Halo& halo = *static_cast<Halo*>(AddComponent(owner, Halo::kClassID));
    EXPECT_EQ(ColorRGBABytes(128, 128, 128, 255), halo.GetColor());
    EXPECT_EQ(5.0f, halo.GetSize());
    EXPECT_EQ(0, halo.GetHandle()) << "not active yet";
    owner.Activate();
    ASSERT_NE(0, halo.GetHandle());
    ASSERT_EQ(1u, m_Halos->GetEntries().size());
    // Position and layer come from the owning object: layer 5 becomes the mask 1 << 5, which is
    // 32.
    EXPECT_EQ(Vector3f(1, 2, 3), m_Halos->GetEntries()[0].position);
    EXPECT_EQ(1u << 5, m_Halos->GetEntries()[0].layers);
    EXPECT_EQ(5.0f, m_Halos->GetEntries()[0].size);

    // Moving the object and calling the setters each reach the manager's entry at once, without a
    // frame in between.
    owner.GetTransform()->SetPosition(Vector3f(4, 5, 6));
    halo.SetSize(2.0f);
    halo.SetColor(ColorRGBABytes(1, 2, 3, 4));
    EXPECT_EQ(Vector3f(4, 5, 6), m_Halos->GetEntries()[0].position);
    EXPECT_EQ(2.0f, m_Halos->GetEntries()[0].size);
    EXPECT_EQ(ColorRGBABytes(1, 2, 3, 4), m_Halos->GetEntries()[0].color);

    // Disabling removes the entry and resets the handle to 0, which stands for "no entry".
    // Enabling adds an entry again.
    halo.SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetEntries().empty());
    EXPECT_EQ(0, halo.GetHandle());
    halo.SetEnabled(true);
    ASSERT_EQ(1u, m_Halos->GetEntries().size());

    Orvun::DestroyObjectWithChecks(&halo);
    EXPECT_TRUE(m_Halos->GetEntries().empty()) << "a destroyed halo leaves no entry behind";
    Orvun::DestroyGameObjectHierarchy(owner);
}

TEST_F(HaloTest, ALightHaloIsTheLightsColourTimesTheStrengthAndFollowsTheSwitch)
{
    m_Settings->SetHaloStrength(0.5f);
    Orvun::GameObject& owner = NewGameObject("lamp", Vector3f(0, 3, 0));
    owner.SetLayer(2);
    Light& light = *static_cast<Light*>(AddComponent(owner, Light::kClassID));
    light.SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    light.SetIntensity(1.5f);
    light.SetRange(8.0f);
    owner.Activate();
    EXPECT_EQ(0, light.GetHaloHandle()) << "no halo asked for";
    EXPECT_TRUE(m_Halos->GetEntries().empty());

    light.SetDrawHalo(true);
    ASSERT_NE(0, light.GetHaloHandle());
    ASSERT_EQ(1u, m_Halos->GetEntries().size());
    // This refers into the manager's list, so it is read only until the light is disabled below
    // and its entry goes.
    const HaloEntry& entry = m_Halos->GetEntries()[0];
    // r, g, b, a times 0.5 × 1.5 × alpha 1.
    EXPECT_EQ(ColorRGBABytes::FromFloats(0.75f, 0.375f, 0.1875f, 0.75f), entry.color);
    // The light's range times the halo strength: 8 × 0.5 = 4. The intensity affects the colour but
    // not the size.
    EXPECT_EQ(4.0f, entry.size);
    EXPECT_EQ(Vector3f(0, 3, 0), entry.position);
    EXPECT_EQ(1u << 2, entry.layers);

    // An entry needs both the light enabled and its halo switched on. Each is turned off in turn,
    // and either one alone removes it.
    light.SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetEntries().empty());
    EXPECT_EQ(0, light.GetHaloHandle());
    light.SetEnabled(true);
    EXPECT_EQ(1u, m_Halos->GetEntries().size());
    light.SetDrawHalo(false);
    EXPECT_TRUE(m_Halos->GetEntries().empty());
    // Switched on once more, so that there is an entry for the destruction to remove.
    light.SetDrawHalo(true);
    Orvun::DestroyGameObjectHierarchy(owner);
    EXPECT_TRUE(m_Halos->GetEntries().empty()) << "a destroyed light leaves no entry behind";
}

TEST_F(HaloTest, TheManagerDrawsAtTheTransparentQueueStartUntilItIsDestroyed)
{
    // A copy of the pointer, since m_Halos is set to null below and a search for null would prove
    // nothing. After the destruction it is only compared, not followed.
    const Renderable* manager = m_Halos;
    auto listedAt = [&] {
        for (const auto& object : GetCameraRegistry().GetRenderObjects())
            if (object.second == manager)
                return object.first;
        return -1;
    };
    EXPECT_EQ(3000, listedAt());
    // The slot is emptied first, so that the manager table does not keep pointing at a destroyed
    // object.
    SetGameManager(kHaloManagerSlot, nullptr);
    Orvun::DestroyObjectWithChecks(m_Halos);
    m_Halos = nullptr;
    EXPECT_EQ(-1, listedAt()) << "a destroyed manager is no render object any more";
}
}  // namespace
