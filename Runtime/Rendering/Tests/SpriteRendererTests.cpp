// The sprite renderer on the recording device: its defaults, its colour, its bounds, the
// batching of consecutive sprites and the animation binding of its sprite.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/GenericBinding.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
// The sprite's stored fields, to give a sprite render data of any size.
struct StoredSprite
{
    std::string name;
    Rectf rect;
    Vector2f offset;
    float pixelsToUnits = 0;
    uint32_t extrude = 0;
    SpriteRenderData renderData;

    // One template serves both reading and writing. Bytes pass between this struct and a real
    // Sprite in both directions, so the fields, their order and their names must match the
    // sprite's stored form.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(rect, "m_Rect");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(pixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(extrude, "m_Extrude");
        transfer.Transfer(renderData, "m_RD");
        transfer.Align();
    }
    static const char* GetTypeString() { return "Sprite"; }
};

// Builds sprites and renderers for the tests and reduces what a batch call draws to a list of
// index counts.
class SpriteRendererTest : public RendererTest
{
protected:
    // Unequal sides keep width and height apart in later checks; the width of 4 gives the texel
    // size of 0.25.
    Texture2D* White()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(4, 2, kTexFormatRGBA32, 0, 1, 0));
        return texture;
    }

    // A full-rectangle sprite of a 4 x 2 texture at 1 pixel a unit.
    Sprite* QuadSprite()
    {
        // The centre pivot and 1 pixel a unit give half extents of 2 and 1, which the scale test
        // relies on.
        Sprite* sprite = Create<Sprite>();
        sprite->Create(White(), Rectf(0, 0, 4, 2), Vector2f(0.5f, 0.5f), 1.0f, 0, Sprite::kMeshTypeFullRect);
        return sprite;
    }

    // A sprite whose mesh has the given number of indices (all naming its three vertices, or, when
    // damaged, one naming a vertex past them).
    Sprite* SpriteOfIndices(uint32_t indexCount, bool damaged = false)
    {
        // Starts from a valid quad so that every other stored field, the texture included, keeps a
        // usable value. The quad is written to memory, read into StoredSprite where the mesh can
        // be edited, then written again and read into a new sprite.
        Sprite* quad = QuadSprite();
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(*quad, bytes, 0);
        StoredSprite stored;
        EXPECT_TRUE(ReadObjectFromMemory(stored, bytes, 0));
        stored.renderData.vertices.resize(3);
        stored.renderData.indices.assign(indexCount, 0);
        // The indices run 0, 1, 2, 0, 1, 2 and so on, so they stay below the vertex count of 3 for
        // any length.
        for (uint32_t i = 0; i < indexCount; ++i)
            stored.renderData.indices[i] = uint16_t(i % 3);
        // Index 3 is the first one past the three vertices. There must be at least one index, as
        // back() on an empty array is not valid.
        if (damaged)
            stored.renderData.indices.back() = 3;
        WriteObjectToMemory(stored, bytes, 0);
        Sprite* sprite = Create<Sprite>();
        EXPECT_TRUE(ReadObjectFromMemory(*sprite, bytes, 0));
        // Confirms that the count survived the round trip, since the batch tests compare exact
        // sums.
        EXPECT_EQ(indexCount, sprite->GetRenderData().indices.size());
        return sprite;
    }

    SpriteRenderer& NewSpriteRenderer(const char* name, Sprite* sprite, const Vector3f& position = Vector3f(0, 0, 10))
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, SpriteRenderer::kClassID));
        gameObject.Activate();
        // A null sprite becomes instance ID 0, a reference to nothing, which is how tests get a
        // renderer without a sprite.
        renderer.SetSprite(PPtr<Sprite>(sprite ? sprite->GetInstanceID() : 0));
        return renderer;
    }

    // The index counts of the batches RenderMultiple draws for the sprites in order.
    std::vector<uint32_t> BatchIndexCounts(const std::vector<SpriteRenderer*>& renderers)
    {
        // The entries hold plain pointers to the renderers, in the order given; that order decides
        // which sprites are neighbours and may share a batch.
        std::vector<RenderBatcher::Entry> entries;
        for (SpriteRenderer* renderer : renderers)
            entries.push_back(RenderBatcher::Entry{Matrix4x4f::identity, renderer, 0, 0});
        VertexChannelBindings channels;
        // Draws made earlier in the test stay in the list, so counting starts after them.
        const size_t before = Device().GetRecordingDynamicVBO().GetDraws().size();
        SpriteRenderer::RenderMultiple(entries.data(), entries.size(), channels);
        std::vector<uint32_t> counts;
        const std::vector<RecordingDynamicVBO::Draw>& draws = Device().GetRecordingDynamicVBO().GetDraws();
        // Each recorded draw is one batch. A sprite that draws nothing adds no zero to the result;
        // it is just absent.
        for (size_t i = before; i < draws.size(); ++i)
            counts.push_back(uint32_t(draws[i].indices.size()));
        return counts;
    }
};

TEST_F(SpriteRendererTest, ANewRendererHasNoShadowsAWhiteTintAndOneMaterialSlot)
{
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", nullptr);
    EXPECT_FALSE(renderer.GetCastShadows());
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), renderer.GetColor());
    // Checked with ASSERT because slot 0 is read next.
    ASSERT_EQ(1, renderer.MaterialCount());
    // The built-in sprite material is not loaded here: the slot stays empty.
    EXPECT_EQ(0, renderer.MaterialAt(0).GetInstanceID());
    EXPECT_EQ(kRendererSprite, renderer.GetRendererType());
}

TEST_F(SpriteRendererTest, TheSameSpriteAgainChangesNothing)
{
    Sprite* sprite = QuadSprite();
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", sprite);
    // Puts the renderer in the scene. The world bounds are then read before the sprite is set
    // again, so that a dirty flag seen afterwards would come from that second SetSprite.
    UpdateAllRenderers();
    ASSERT_TRUE(renderer.IsInScene());
    (void)renderer.GetWorldAABB();
    const uint32_t hash = renderer.GetCustomPropertiesHash();
    // A zero hash on both sides would also compare equal, so the property block must have a real
    // one first.
    ASSERT_NE(0u, hash);
    renderer.SetSprite(PPtr<Sprite>(sprite->GetInstanceID()));
    EXPECT_FALSE(renderer.IsBoundsDirty());
    EXPECT_EQ(hash, renderer.GetCustomPropertiesHash());
    // Its texture reaches the property block.
    const Texture* texture = dynamic_cast<const Texture*>(sprite->GetRenderData().texture.Resolve());
    EXPECT_EQ(texture->GetTextureID(), renderer.GetCustomProperties()->FindTexture(FastPropertyName("_MainTex").index));
    const float* texel = renderer.GetCustomProperties()->FindVector(FastPropertyName("_MainTex_TexelSize").index);
    ASSERT_NE(nullptr, texel);
    // The first component is one over the texture width, 1 / 4, and the third is the width itself.
    EXPECT_FLOAT_EQ(0.25f, texel[0]);
    EXPECT_FLOAT_EQ(4.0f, texel[2]);
}

TEST_F(SpriteRendererTest, ConsecutiveSpritesBatchUpTo2048Indices)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> sprites;
        std::vector<uint32_t> batches;
    };
    // A batch closes when the next sprite would take it past 2048 indices. 1200 + 800 = 2000 fits,
    // but 100 more would make 2100, so the 100 starts a new batch. 1024 + 1024 lands exactly on
    // 2048 and still fits. A sprite of 3000 exceeds the limit by itself: it is still drawn, and
    // neither neighbour joins it.
    const Case cases[] = {
        {"1200, 800 and 100", {1200, 800, 100}, {2000, 100}},
        {"3000 between others is drawn alone", {300, 3000, 300}, {300, 3000, 300}},
        {"a full batch", {1024, 1024, 6}, {2048, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRenderer*> renderers;
        for (uint32_t indices : c.sprites)
            renderers.push_back(&NewSpriteRenderer("sprite", SpriteOfIndices(indices)));
        EXPECT_EQ(c.batches, BatchIndexCounts(renderers));
    }
}

TEST_F(SpriteRendererTest, AMissingSpriteDrawsNothingAndKeepsZeroBounds)
{
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", nullptr);
    SpriteRenderer& other = NewSpriteRenderer("other", QuadSprite());
    UpdateAllRenderers();
    // With no sprite there is no mesh to measure, so the bounds stay at zero even after the
    // update, and no property block is made.
    EXPECT_EQ(Vector3f::zero, renderer.GetLocalAABB().m_Extent);
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    VertexChannelBindings channels;
    renderer.Render(0, channels);
    EXPECT_TRUE(Device().GetRecordingDynamicVBO().GetDraws().empty());
    // Skipped inside a batch too.
    EXPECT_EQ((std::vector<uint32_t>{6}), BatchIndexCounts({&renderer, &other}));
}

TEST_F(SpriteRendererTest, AStoredSpriteWhoseIndicesPassItsVerticesDrawsNothing)
{
    // Its indices are 0, 1, 2, 0, 1, 3 over three vertices; the last alone is out of range.
    SpriteRenderer& damaged = NewSpriteRenderer("damaged", SpriteOfIndices(6, true));
    SpriteRenderer& fine = NewSpriteRenderer("fine", SpriteOfIndices(6));
    // Started at 1 so that the zeros below must have been written by the call.
    uint32_t indices = 1, vertices = 1;
    damaged.GetSpriteGeometryCounts(indices, vertices);
    EXPECT_EQ(0u, indices);
    EXPECT_EQ(0u, vertices);
    VertexChannelBindings channels;
    damaged.Render(0, channels);
    EXPECT_TRUE(Device().GetRecordingDynamicVBO().GetDraws().empty());
    // The whole damaged mesh is left out, not just its bad index, and the sprite after it still
    // draws its 6 indices.
    EXPECT_EQ((std::vector<uint32_t>{6}), BatchIndexCounts({&damaged, &fine}));
}

TEST_F(SpriteRendererTest, OneSpriteDrawsItsQuadTintedInTheActiveColourSpace)
{
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", QuadSprite());
    renderer.SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    // 0.5 * 255 is 127.5, which rounds to 128 in all four channels.
    EXPECT_EQ(ColorRGBABytes(128, 128, 128, 128), SpriteRenderer::ToVertexColor(renderer.GetColor()));
    UseLinearColorSpace();
    // The renderer's colour was not set again; the conversion depends on the active colour space.
    // 0.5 in sRGB is about 0.214 in linear light, and 0.214 * 255 rounds to 55. Alpha is not a
    // colour value and stays at 128.
    EXPECT_EQ(ColorRGBABytes(55, 55, 55, 128), SpriteRenderer::ToVertexColor(renderer.GetColor()));
    VertexChannelBindings channels;
    renderer.Render(0, channels);
    const std::vector<RecordingDynamicVBO::Draw>& draws = Device().GetRecordingDynamicVBO().GetDraws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(4u, draws[0].vertexCount);
    // Two triangles, 0 1 2 and 2 1 3, share the edge between vertices 1 and 2.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), draws[0].indices);
    ColorRGBABytes color;
    // The colour follows a position of three floats, 12 bytes into the vertex. This reads the
    // first vertex, and shows that the converted tint is what gets drawn.
    std::memcpy(&color, draws[0].vertexBytes.data() + 12, sizeof(color));
    EXPECT_EQ(ColorRGBABytes(55, 55, 55, 128), color);
}

TEST_F(SpriteRendererTest, AUniformlyScaledSpriteStillReportsNonUniformScale)
{
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", QuadSprite());
    renderer.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    UpdateAllRenderers();
    const AABB& world = renderer.GetWorldAABB();
    // The low two bits of the transform type hold the kind of scale. They read 2 although all
    // three axes are scaled alike.
    EXPECT_EQ(2, renderer.GetTransformType() & 3);
    // The inverse scale is likewise not the 0.5 that a uniform scale of 2 would suggest.
    EXPECT_EQ(1.0f, renderer.GetInverseScale());
    // The extent is half the size: 4 units across is 2 from the centre, and doubled is 4.
    EXPECT_NEAR(4.0f, world.m_Extent.x, 1e-5f) << "4 units across, scaled by 2";
}

TEST_F(SpriteRendererTest, TheStoredFormRoundTrips)
{
    Sprite* sprite = QuadSprite();
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", sprite);
    renderer.SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    // The copy starts with no sprite and the default white tint, so both values checked below must
    // have come through the stored form.
    SpriteRenderer& copy = NewSpriteRenderer("copy", nullptr);
    ASSERT_TRUE(CopyThroughStoredForm(renderer, copy));
    // The sprite is stored as a reference, so the copy names the same sprite object and not a
    // duplicate of it.
    EXPECT_EQ(sprite->GetInstanceID(), copy.GetSprite().GetInstanceID());
    EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 1), copy.GetColor());
}
}  // namespace

// Object-reference curves of "m_Sprite" swap the sprite through the binding sprite renderers
// register, bound as the animator binds custom types.
TEST_F(SpriteRendererTest, SpriteCurvesSwapTheSpriteThroughTheSpriteBinding)
{
    constexpr int kSpriteBinding = 23;
    const std::vector<AnimationBindingCache::Registration>& registered = GetAnimationBindingCache().GetRegistrations();
    EXPECT_NE(registered.end(), std::find_if(registered.begin(), registered.end(), [](const auto& entry) {
                  // Class and binding type must match in the same entry, because the lookup below
                  // goes by binding type alone.
                  return entry.classID == SpriteRenderer::kClassID && entry.bindingType == kSpriteBinding;
              }));
    IAnimationBinding* binding = GetAnimationBindingCache().GetIAnimationBinding(kSpriteBinding);
    ASSERT_NE(nullptr, binding);
    Sprite* first = QuadSprite();
    Sprite* second = QuadSprite();
    SpriteRenderer& renderer = NewSpriteRenderer("sprite", first);

    struct Case
    {
        const char* attribute;
        bool pptrCurve;
        bool accepted;
    };
    // Only the exact name on an object-reference curve is accepted. The same name on a float curve
    // is refused, as are a longer name that merely begins with it and the name of another
    // property.
    for (const Case c : {Case{"m_Sprite", true, true}, Case{"m_Sprite", false, false}, Case{"m_SpriteX", true, false},
                         Case{"m_Color", true, false}, Case{"", true, false}})
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding generic;
        generic.classID = uint16_t(SpriteRenderer::kClassID);
        generic.customType = uint8_t(kSpriteBinding);
        generic.isPPtrCurve = c.pptrCurve;
        // A marker value: an accepted binding has to replace it with 0, so a binding left
        // untouched would show.
        generic.attribute = 99;
        EXPECT_EQ(c.accepted, binding->GenerateBinding(c.attribute, c.pptrCurve, generic));
        if (!c.accepted)
            continue;
        EXPECT_EQ(0u, generic.attribute);
        BoundCurve bound;
        // Binding ties the curve to this renderer and returns the class of object it takes. It
        // must succeed before bound is used below.
        ASSERT_EQ(ClassID::Sprite, GetAnimationBindingCache().BindCustomTarget(generic, renderer, bound));
        EXPECT_EQ(first->GetInstanceID(), binding->GetPPtrValue(bound));
        // Writing through the curve changes the renderer's own sprite. The renderer then keeps the
        // second sprite, so another accepted case after this one would not find the first sprite
        // at its start.
        binding->SetPPtrValue(bound, second->GetInstanceID());
        EXPECT_EQ(second->GetInstanceID(), renderer.GetSprite().GetInstanceID());
        EXPECT_EQ(second->GetInstanceID(), binding->GetPPtrValue(bound));
        // The binding carries object references, so asking it for a float gives 0 even with a
        // sprite set.
        EXPECT_EQ(0.0f, binding->GetFloatValue(bound));
        EXPECT_EQ("", binding->CurveAttributeToSerializedPath(bound));
    }
}
