/*
 * Checks how a render loop turns visible nodes into opaque and transparent records, hands them to
 * the loop of the rendering path, and how the passes are then ordered. The first tests replace the
 * path loops with recording functions that copy what they are handed into one shared list, which
 * must be emptied before each use. The order tests call the comparators directly on hand-made
 * records. The last two sort shuffled entries both through the comparators and through the keyed
 * sorts, and expect the same sequence entry for entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

using Orvun::Material;

namespace
{
// What the stand-in loops were handed.
struct DrawnList
{
    std::string loop;
    bool opaque;
    // Held by value, so the records can still be inspected after the loop has finished or run
    // again.
    std::vector<RenderObjectData> records;
    // The range is half open: an end of 2501 takes in queue 2500, and the next list starts at
    // 2501.
    int queueStart;
    int queueEnd;
};
// One list for the whole process, since plain functions fill it; it outlives each test, so SetUp
// empties it.
std::vector<DrawnList>& Drawn()
{
    static std::vector<DrawnList> s_Drawn;
    return s_Drawn;
}

// The services are plain function pointers with no room for state. Taking the name as a template
// argument gives each service a function of its own that knows which loop it is.
template <const char* kName>
void Record(RenderLoop& loop, RenderObjectList& list, bool opaque)
{
    Drawn().push_back({kName, opaque, list, loop.GetQueueStart(), loop.GetQueueEnd()});
}
// Named arrays rather than literals, because a string literal cannot be a template argument.
const char kForward[] = "forward";
const char kVertexLit[] = "vertexLit";
const char kPrePass[] = "prePass";

const char kOpaqueSource[] = "Shader \"Solid\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";
const char kUntaggedSource[] = "Shader \"Untagged\" { SubShader { Pass { } } }";
// The first subshader carries another RenderType, so a match must pick index 1; simply taking the
// first subshader would be noticed. Its queue, Geometry+5, is 2005.
const char kReplacementSource[] = "Shader \"Replace\" { SubShader { Tags { \"RenderType\" = \"Other\" } Pass { } }"
                                  " SubShader { Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Geometry+5\" } Pass { } } }";

class RenderLoopTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        Drawn().clear();
        RenderLoopServices& services = GetRenderLoopServices();
        // Replaced after the base SetUp and before a loop is run; no real path loop draws in these
        // tests.
        services.forward = &Record<kForward>;
        services.vertexLit = &Record<kVertexLit>;
        services.prePass = &Record<kPrePass>;
        m_Camera = &NewCamera("eye");
        m_Loop.reset(new RenderLoop(*m_Camera));
    }
    void TearDown() override
    {
        // The loop was built on the camera, so it goes before the base takes the scene apart.
        m_Loop.reset();
        RendererTest::TearDown();
    }

    // The custom queue lets one shader serve on either side of the opaque split; tests that want
    // the shader's own queue pass -1.
    Material* MaterialWithQueue(Shader* shader, int queue)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetCustomRenderQueue(queue);
        return material;
    }

    // A renderer at the position with the materials, seen by the pass.
    MeshRenderer& Seen(const Vector3f& position, const std::vector<Material*>& materials)
    {
        // Builds a real renderer, then adds by hand the node that culling would have produced for
        // it. Repeated calls append, so a test's first call is node 0.
        MeshRenderer& renderer = NewMeshRenderer("thing", &Quad(), position);
        renderer.SetMaterialCount(int(materials.size()));
        // A null entry becomes instance ID 0, an empty slot, not a missing one: the slot count
        // stays the same.
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(PPtr<Orvun::Material>(materials[i] ? materials[i]->GetInstanceID() : 0), int(i));
        VisibleNode node;
        node.renderer = &renderer;
        // Bounds and inverse scale are copied into the node at this moment. Tests can therefore
        // overwrite the node's values afterwards without changing the renderer.
        node.worldAABB = renderer.GetWorldAABB();
        node.invScale = renderer.GetInverseScale();
        m_Cull.nodes.push_back(node);
        return renderer;
    }

    // Returns null when that loop was not handed such a list. The pointer goes into the shared
    // list and is no longer valid once that is cleared or grows.
    const DrawnList* Find(const char* loop, bool opaque)
    {
        for (const DrawnList& list : Drawn())
            if (list.loop == loop && list.opaque == opaque)
                return &list;
        return nullptr;
    }

    Camera* m_Camera = nullptr;
    std::unique_ptr<RenderLoop> m_Loop;
    CullResults m_Cull;
};

TEST_F(RenderLoopTest, QueuesSplitAfter2500AndEachListHasItsRange)
{
    Shader* shader = MakeShader(kOpaqueSource);
    // Both materials sit on one renderer, so the split is made per material slot and not per
    // object.
    Seen(Vector3f(0, 0, 10), {MaterialWithQueue(shader, 2500), MaterialWithQueue(shader, 2501)});
    m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);

    // The position in the list is the call order: opaque first, then transparent.
    ASSERT_EQ(2u, Drawn().size());
    const DrawnList& opaque = Drawn()[0];
    EXPECT_TRUE(opaque.opaque);
    ASSERT_EQ(1u, opaque.records.size());
    EXPECT_EQ(2500, opaque.records[0].queue);
    EXPECT_EQ(0, opaque.queueStart);
    EXPECT_EQ(2501, opaque.queueEnd);
    const DrawnList& transparent = Drawn()[1];
    EXPECT_FALSE(transparent.opaque);
    ASSERT_EQ(1u, transparent.records.size());
    EXPECT_EQ(2501, transparent.records[0].queue);
    EXPECT_EQ(2501, transparent.queueStart);
    EXPECT_EQ(5000, transparent.queueEnd);
    // The cull results belong to the caller, so the loop must not hold on to them after it
    // returns.
    EXPECT_EQ(nullptr, m_Loop->GetCullResults());
}

TEST_F(RenderLoopTest, EachPathDrawsItsListsWithItsLoops)
{
    struct Case
    {
        int path;
        const char* opaque;
        const char* transparent;
    };
    const Case cases[] = {
        {kRenderPathVertexLit, kVertexLit, kVertexLit},
        {kRenderPathForward, kForward, kForward},
        {kRenderPathPrePass, kPrePass, kForward},
    };
    // Only opaque geometry is in view, yet the transparent loop is expected to be called as well,
    // with an empty list.
    Seen(Vector3f(0, 0, 10), {MaterialWithQueue(MakeShader(kOpaqueSource), 2000)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Drops the previous path's lists; otherwise the count of two would fail and Find could
        // return an old entry.
        Drawn().clear();
        m_Loop->DoRenderLoop(c.path, m_Cull, false);
        EXPECT_TRUE(Find(c.opaque, true));
        EXPECT_TRUE(Find(c.transparent, false));
        EXPECT_EQ(2u, Drawn().size());
    }
}

TEST_F(RenderLoopTest, OneRecordPerMaterialSlotAndTheDefaultForAMissingOne)
{
    Shader* shader = MakeShader(kOpaqueSource);
    Material* first = MaterialWithQueue(shader, 2000);
    Material* third = MaterialWithQueue(shader, 2000);
    // The empty slot lies between two filled ones, so dropping it would shift the third record's
    // slot and subset.
    Seen(Vector3f(0, 0, 10), {first, nullptr, third});
    m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);

    const RenderObjectList& records = m_Loop->GetOpaqueRecords();
    ASSERT_EQ(3u, records.size());
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(slot, records[slot].materialSlot);
        EXPECT_EQ(slot, records[slot].subset);
        // -1 means no subshader was chosen in advance, as there is no replacement shader here.
        EXPECT_EQ(-1, records[slot].subshader);
    }
    EXPECT_EQ(first, records[0].material);
    EXPECT_EQ(Material::GetDefaultMaterial(), records[1].material);
    EXPECT_EQ(third, records[2].material);
}

TEST_F(RenderLoopTest, AReplacementTagSkipsSlotsWhoseShadersLackItOrItsValue)
{
    Shader* replacement = MakeShader(kReplacementSource);
    // With -1 neither material forces a queue, leaving the replacement's subshader to decide it.
    Material* tagged = MaterialWithQueue(MakeShader(kOpaqueSource), -1);
    Material* untagged = MaterialWithQueue(MakeShader(kUntaggedSource), -1);
    Seen(Vector3f(0, 0, 10), {tagged, untagged});
    m_Cull.replacementShader = replacement->GetInstanceID();
    m_Cull.replacementTag = ShaderLab::GetShaderTagID("RenderType");
    // The tag ID alone does not switch the filter on; this flag says that it is to be used.
    m_Cull.replacementTagSet = true;
    m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);

    const RenderObjectList& records = m_Loop->GetOpaqueRecords();
    ASSERT_EQ(1u, records.size());
    // The record keeps the object's own material, so its properties remain available, while the
    // shader is the replacement's.
    EXPECT_EQ(tagged, records[0].material);
    EXPECT_EQ(1, records[0].subshader);
    EXPECT_EQ(replacement, records[0].shader);
    // The chosen subshader's own queue.
    EXPECT_EQ(2005, records[0].queue);
    EXPECT_TRUE(m_Loop->GetHasReplacementShader());
}

TEST_F(RenderLoopTest, AZeroScaledObjectIsNeverDrawn)
{
    Seen(Vector3f(0, 0, 10), {MaterialWithQueue(MakeShader(kOpaqueSource), 2000)});
    // An inverse scale of infinity is what 1 / 0 gives. The second node covers NaN, for which
    // ordinary comparisons are all false, so a simple "greater than" test would let it through.
    m_Cull.nodes[0].invScale = std::numeric_limits<float>::infinity();
    Seen(Vector3f(0, 0, 12), {MaterialWithQueue(MakeShader(kOpaqueSource), 2000)});
    m_Cull.nodes[1].invScale = std::nanf("");
    m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);
    EXPECT_TRUE(m_Loop->GetOpaqueRecords().empty());
}

TEST_F(RenderLoopTest, SortDistancesFollowTheTransparencySortMode)
{
    Material* material = MaterialWithQueue(MakeShader(kOpaqueSource), 3000);
    // The camera is at the origin, so the point (3, 0, 10) gives 9 + 100 = 109 squared and 10
    // along the view. The sideways offset of 3 is what makes the two measures differ in more than
    // the square.
    Seen(Vector3f(3, 0, 10), {material});
    // Perspective: minus the squared distance; orthographic: the view z, negative in front.
    struct Case
    {
        bool orthographic;
        int mode;
        float distance;
    };
    const Case cases[] = {
        {false, kTransparencySortDefault, -109.0f},
        {true, kTransparencySortDefault, -10.0f},
        {true, kTransparencySortPerspective, -109.0f},
        {false, kTransparencySortOrthographic, -10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Camera->SetOrthographic(c.orthographic);
        m_Camera->SetTransparencySortMode(c.mode);
        // Each run rebuilds the records from the same node, which is why one record is expected
        // every time instead of a growing list.
        m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);
        ASSERT_EQ(1u, m_Loop->GetTransparentRecords().size());
        const RenderObjectData& record = m_Loop->GetTransparentRecords()[0];
        EXPECT_NEAR(c.distance, record.sortDistance, 1e-3f);
        // The view depth stays positive and does not depend on the sort mode, unlike the sort
        // distance.
        EXPECT_NEAR(10.0f, record.viewDepth, 1e-3f);
    }
}

TEST_F(RenderLoopTest, AnObjectWithoutADistanceSortsAsTheFarthest)
{
    Material* material = MaterialWithQueue(MakeShader(kOpaqueSource), 3000);
    Seen(Vector3f(0, 0, 10), {material});
    // A NaN distance would compare false against everything and break the strict order that
    // sorting needs. Minus infinity keeps the order whole and puts the object first when drawing
    // far to near.
    m_Cull.nodes[0].worldAABB.m_Center.x = std::nanf("");
    m_Loop->DoRenderLoop(kRenderPathForward, m_Cull, false);
    ASSERT_EQ(1u, m_Loop->GetTransparentRecords().size());
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), m_Loop->GetTransparentRecords()[0].sortDistance);
}

TEST_F(RenderLoopTest, ANinthReleasedTextureGoesBackAtOnce)
{
    RenderTexturePool::Create();
    RenderTexturePool& pool = *GetRenderTexturePool();
    std::vector<RenderTexture*> textures;
    // One texture more than the loop can hold for its cleanup.
    for (int i = 0; i < RenderLoop::kMaxReleasedTextures + 1; ++i)
    {
        textures.push_back(pool.GetTemporary(16, 16, 0, kRTFormatARGB32, 0, RenderTexturePool::kReadWriteDefault, 1));
        ASSERT_TRUE(textures.back());
    }
    for (RenderTexture* texture : textures)
        m_Loop->ReleaseAtCleanup(texture);
    // The surplus texture went straight back to the pool, so the loop's count and the pool's
    // in-use count agree. The held ones are returned only by Cleanup.
    EXPECT_EQ(RenderLoop::kMaxReleasedTextures, m_Loop->GetReleasedTextureCount());
    EXPECT_EQ(size_t(RenderLoop::kMaxReleasedTextures), pool.GetInUseCount());
    m_Loop->Cleanup();
    EXPECT_EQ(0, m_Loop->GetReleasedTextureCount());
    EXPECT_EQ(0u, pool.GetInUseCount());
    // The pool is created and destroyed within this test, so its textures are released first and
    // nothing is left for the next one.
    pool.ReleaseAll();
    RenderTexturePool::Destroy();
}

// The sort keys, on crafted records.
class RenderOrderTest : public testing::Test
{
protected:
    RenderObjectData Record(int layer, int order, int queue)
    {
        RenderObjectData record;
        // Order in the high half, layer in the low half. Going through UInt16 first keeps a
        // negative layer from filling the upper bits: layer -1 with order 0 packs to 0x0000FFFF,
        // and order -3 with layer 0 to 0xFFFD0000.
        record.sortingKey = (UInt32(UInt16(order)) << 16) | UInt16(layer);
        record.queue = SInt16(queue);
        return record;
    }
    template <class Order>
    bool Before(const RenderObjectData& a, UInt32 wordA, const RenderObjectData& b, UInt32 wordB)
    {
        // The first argument always becomes record 0 and the second record 1, so when all other
        // keys tie, the first one wins by its index.
        const RenderObjectData records[] = {a, b};
        Order order{records};
        const bool first = order({0, wordA}, {1, wordB});
        const bool second = order({1, wordB}, {0, wordA});
        // A strict order: never both.
        EXPECT_FALSE(first && second);
        return first;
    }
};

TEST_F(RenderOrderTest, LayerThenOrderThenQueueComeFirstAsSigned16BitValues)
{
    const RenderObjectData base = Record(0, 0, 2000);
    // The layer outweighs the higher order and queue beside it. Compared unsigned, -1 would be
    // 65535 and sort last.
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(Record(-1, 5, 3000), 0, base, 0)));
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(Record(0, -3, 3000), 0, base, 0)));
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(base, 0, Record(0, 0, 2001), 0)));
    EXPECT_TRUE((Before<VertexLitTransparentOrder>(Record(0, -1, 2000), 0, base, 0)));
    // The pre-pass order compares records directly; it has no passes and so takes no pass words.
    EXPECT_TRUE(PrePassRecordOrder(Record(-2, 0, 2000), base));
}

TEST_F(RenderOrderTest, ForwardOpaqueKeys)
{
    // The keys are tried from strongest to weakest on the same pair. Each is made equal again
    // before the next, so that only the key under test can decide.
    RenderObjectData a = Record(0, 0, 2000), b = a;
    // First pass before later passes.
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 1u << 24, b, 0)));
    // Lightmap index ascending.
    a.lightmapIndex = 1, b.lightmapIndex = 2;
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 0, b, 0)));
    b.lightmapIndex = 1;
    // Static batch index descending.
    a.staticBatchIndex = 9, b.staticBatchIndex = 4;
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 0, b, 0)));
    // Material slot only when not statically batched.
    a.staticBatchIndex = b.staticBatchIndex = 0;
    a.materialSlot = 0, b.materialSlot = 1;
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 0, b, 0)));
    a.materialSlot = b.materialSlot = 0;
    // Pass index ascending, then near to far, then the record index.
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 1, b, 2)));
    // Distances are negative in front, so the nearer object has the greater value: -1 comes before
    // -4.
    a.sortDistance = -1, b.sortDistance = -4;
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 0, b, 0)));
    b.sortDistance = -1;
    EXPECT_TRUE((Before<ForwardOpaqueOrder>(a, 0, b, 0)));
}

TEST_F(RenderOrderTest, ForwardTransparentDrawsFarToNearBeforeTheStateKeys)
{
    RenderObjectData a = Record(0, 0, 3000), b = a;
    // The lightmap index and the first-pass bit both speak for b, so a can come first only because
    // it is farther away.
    a.sortDistance = -9, b.sortDistance = -1;
    b.lightmapIndex = 0, a.lightmapIndex = 5;
    EXPECT_TRUE((Before<ForwardTransparentOrder>(a, 0, b, 1u << 24)));
    // With the distances level, the state keys decide again and the lower lightmap index comes
    // first.
    b.sortDistance = -9;
    EXPECT_TRUE((Before<ForwardTransparentOrder>(b, 0, a, 0)));
}

TEST_F(RenderOrderTest, VertexLitKeys)
{
    RenderObjectData a = Record(0, 0, 2000), b = a;
    // The vertex-lit loop marks its first pass with bit 16, where the forward loop uses bit 24.
    EXPECT_TRUE((Before<VertexLitOpaqueOrder>(a, 1u << 16, b, 0)));
    // Bit 24 means nothing to the vertex-lit loop: the record index decides.
    EXPECT_TRUE((Before<VertexLitOpaqueOrder>(a, 0, b, 1u << 24)));
    // Static batch index ascending.
    a.staticBatchIndex = 4, b.staticBatchIndex = 9;
    EXPECT_TRUE((Before<VertexLitOpaqueOrder>(a, 0, b, 0)));
    a.staticBatchIndex = b.staticBatchIndex = 0;
    a.sortDistance = -1, b.sortDistance = -4;
    EXPECT_TRUE((Before<VertexLitOpaqueOrder>(a, 0, b, 0)));
    // The same pair the other way round: transparent passes go from far to near.
    EXPECT_TRUE((Before<VertexLitTransparentOrder>(b, 0, a, 0)));
}

TEST_F(RenderOrderTest, PrePassKeys)
{
    RenderObjectData a = Record(0, 0, 2000), b = a;
    a.lightmapIndex = 0, b.lightmapIndex = 1;
    EXPECT_TRUE(PrePassRecordOrder(a, b));
    b.lightmapIndex = 0;
    // Static batch indices descend here, as in the forward opaque order and unlike the vertex-lit
    // one.
    a.staticBatchIndex = 3, b.staticBatchIndex = 2;
    EXPECT_TRUE(PrePassRecordOrder(a, b));
    b.staticBatchIndex = 3;
    a.sortDistance = -1, b.sortDistance = -2;
    EXPECT_TRUE(PrePassRecordOrder(a, b));
    EXPECT_FALSE(PrePassRecordOrder(b, a));
    b.sortDistance = -1;
    // Equal in every key: neither first.
    EXPECT_FALSE(PrePassRecordOrder(a, b));
    // There is no record index to fall back on, so a full tie must be false both ways; answering
    // true to both would not be a valid order for sorting.
    EXPECT_FALSE(PrePassRecordOrder(b, a));
}

// The loops sort through keys made once an entry; whatever the records, the result is the order of
// the comparators entry for entry.
void ExpectKeyedSortsGiveTheComparatorsOrders(const std::vector<RenderObjectData>& records,
                                              const std::vector<RenderPassEntry>& entries)
{
    struct Case
    {
        void (*sort)(std::vector<RenderPassEntry>&, const RenderObjectData*, bool);
        bool opaque;
        // The comparators are four unrelated types; the wrapper lets them share one table. Each
        // holds a pointer into the records, which must therefore stay in place during the sorts.
        std::function<bool(const RenderPassEntry&, const RenderPassEntry&)> order;
    };
    const Case cases[] = {
        {&SortForwardPasses, true, ForwardOpaqueOrder{records.data()}},
        {&SortForwardPasses, false, ForwardTransparentOrder{records.data()}},
        {&SortVertexLitPasses, true, VertexLitOpaqueOrder{records.data()}},
        {&SortVertexLitPasses, false, VertexLitTransparentOrder{records.data()}},
    };
    for (const Case& c : cases)
    {
        std::vector<RenderPassEntry> expected = entries, keyed = entries;
        // This sort is not stable, so the two results can be compared only if no two entries tie.
        // The comparators end with the record index, and callers must give a record's entries
        // distinct pass indices.
        std::sort(expected.begin(), expected.end(), c.order);
        c.sort(keyed, records.data(), c.opaque);
        // Stops before the loop below would index past a shorter result.
        ASSERT_EQ(expected.size(), keyed.size());
        size_t moved = 0;
        for (size_t i = 0; i < keyed.size(); ++i)
        {
            EXPECT_EQ(expected[i].recordIndex, keyed[i].recordIndex) << "entry " << i << (c.opaque ? " opaque" : "");
            EXPECT_EQ(expected[i].passWord, keyed[i].passWord) << "entry " << i;
            moved += keyed[i].recordIndex != entries[i].recordIndex ? 1 : 0;
        }
        // Guards against a test that proves nothing: if the input had been nearly in order
        // already, a sort that did nothing would almost pass.
        EXPECT_GT(moved, keyed.size() / 2);
    }
}

// Records crafted to tie on every key in turn (real materials and shaders, signed values, both
// zeros, infinite distances): keys that differ in most of their bits.
TEST_F(RenderLoopTest, KeyedPassSortsGiveTheComparatorsOrders)
{
    // Null shaders and, below, null materials are included, so the keys must cope with records
    // that have neither.
    Shader* shaders[] = {nullptr, MakeShader(kOpaqueSource), MakeShader(kUntaggedSource)};
    std::vector<Material*> materials = {nullptr};
    for (Shader* shader : {shaders[1], shaders[2]})
        for (int i = 0; i < 3; ++i)
            materials.push_back(Material::CreateWithShader(shader, 0));
    // A fixed seed, so the generator yields the same numbers on each run and a failure can be
    // repeated.
    std::mt19937 random(5);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    // The two zeros compare equal but differ in their bits, so a key made from the raw bits has to
    // bring them together.
    const float distances[] = {-0.0f, 0.0f, -1.0f, -4.0f, -std::numeric_limits<float>::infinity(), 3.5f, -1e9f};
    // Zero appears twice to make unbatched records common; the material slot matters only for
    // those in the forward opaque order.
    const int staticBatches[] = {0, 0, 3, 9, -2};
    std::vector<RenderObjectData> records(400);
    std::vector<RenderPassEntry> entries;
    for (size_t i = 0; i < records.size(); ++i)
    {
        RenderObjectData& r = records[i];
        r.sortingKey = (UInt32(UInt16(pick(3) - 1)) << 16) | UInt16(pick(3) - 1);
        r.queue = SInt16(pick(2) ? 2000 : 3000);
        r.lightmapIndex = UInt16(pick(2) ? 255 : pick(3));
        r.staticBatchIndex = staticBatches[pick(5)];
        r.materialSlot = SInt16(pick(3));
        r.material = materials[size_t(pick(int(materials.size())))];
        r.shader = shaders[pick(3)];
        r.sortDistance = distances[pick(7)];
        // Distinct pass indices a record, with either loop's first-pass bit, or both.
        const int first = pick(3);
        const UInt32 bits[] = {0u, 1u << 16, 1u << 24, (1u << 16) | (1u << 24)};
        // The step is 1 or 2, so a record may skip a pass but never repeats one: starting at 0 it
        // can have passes 0 and 2. As the start is below 3, each record gets at least one entry.
        for (int p = first; p < 3; p += 1 + pick(2))
            entries.push_back({int(i), UInt32(p) | bits[pick(4)]});
    }
    std::shuffle(entries.begin(), entries.end(), random);
    ExpectKeyedSortsGiveTheComparatorsOrders(records, entries);
}

// A scene's usual records: one layer, order and queue, no lightmaps or static batches, a few
// materials of one shader, distances of one sign; their keys differ in few bits, packed together.
TEST_F(RenderLoopTest, KeyedPassSortsOfKeysDifferingInFewBitsGiveTheComparatorsOrders)
{
    Shader* shader = MakeShader(kOpaqueSource);
    std::vector<Material*> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(Material::CreateWithShader(shader, 0));
    std::mt19937 random(11);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    std::vector<RenderObjectData> records(3000);
    std::vector<RenderPassEntry> entries;
    for (size_t i = 0; i < records.size(); ++i)
    {
        RenderObjectData& r = records[i];
        r.queue = 2000;
        r.material = materials[size_t(pick(int(materials.size())))];
        r.shader = shader;
        // Some objects at one distance, so that the record index decides between them.
        r.sortDistance = pick(4) ? -float(pick(5000)) * 0.37f : -12.0f;
        // A base pass, and additive ones for some.
        entries.push_back({int(i), kForwardFirstPassBit});
        // The limit is drawn anew on each round: pass 1 is added with two chances in three, pass 2
        // after it with one in three, and pass 3 never, since pick(3) is at most 2.
        for (int p = 1; p <= pick(3); ++p)
            entries.push_back({int(i), UInt32(p)});
    }
    // Entries were added in record order; shuffling gives the sorts real work and satisfies the
    // helper's check that most entries moved.
    std::shuffle(entries.begin(), entries.end(), random);
    ExpectKeyedSortsGiveTheComparatorsOrders(records, entries);
}
}  // namespace
