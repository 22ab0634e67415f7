// The particle renderer on the recording device: what it draws of its system and the descendants,
// its orders, chunks, batches and meshes, its stored form and its place in the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Particles/Tests/ParticleRendererFixture.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/RenderLoop.h"

namespace
{
// The chunk test compares this with the channelMask of its quad requests, so a change to the
// channels that quads ask for has to be made here too.
constexpr uint32_t kQuadMask = 0x2F;

// Strips a renderer off a live system, which leaves that system's particles to the renderer of an
// ancestor. The caller's reference dangles afterwards and must not be used again.
void DestroyComponent(Orvun::Component& component)
{
    Orvun::DestroyObjectWithChecks(&component);
}

// The reasons for drawing nothing are tried in turn and the recorded draws are not forgotten in
// between, so the single draw at the end also shows that no earlier call left one behind.
TEST_F(ParticleRendererTest, NothingIsDrawnWithoutASystemParticlesOrACamera)
{
    Orvun::GameObject& alone = NewGameObject("alone");
    auto& lonely = *static_cast<ParticleSystemRenderer*>(AddComponent(alone, ParticleSystemRenderer::kClassID));
    alone.Activate();
    ParticleSystem& system = MakeSystem("system");
    ParticleSystemRenderer& renderer = RendererOfSystem(system);
    // Both renderers go through the same update, so the missing system is what keeps the lonely
    // one out of the scene.
    UpdateAllRenderers();
    EXPECT_FALSE(lonely.IsInScene()) << "a renderer without a system never enters the scene";
    EXPECT_TRUE(renderer.IsInScene());

    Draw(lonely);
    Draw(renderer);
    EXPECT_EQ(0u, Recorded().GetDraws().size());

    // With a particle in place, the missing camera is the only reason left for drawing nothing.
    Fill(system, {Vector3f(0, 0, 0)});
    GetCameraRegistry().SetCurrentCamera(nullptr);
    Draw(renderer);
    EXPECT_EQ(0u, Recorded().GetDraws().size());
    GetCameraRegistry().SetCurrentCamera(m_Camera);
    Draw(renderer);
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    EXPECT_EQ(4u, Recorded().GetDraws()[0].vertexCount);
}

// The walk down the hierarchy passes through plain objects and stops at a system with a renderer
// of its own, whose descendants then belong to that renderer. Of the five systems here the
// parent's renderer draws three and the owner's draws two, so no particle is drawn twice.
TEST_F(ParticleRendererTest, ARendererDrawsItsSystemAndTheRendererlessDescendantsInTheWorld)
{
    ParticleSystem& parent = MakeSystem("parent");
    parent.SetSimulationSpace(1);
    // Local-space systems without renderers: a child, and a grandchild under a plain object.
    ParticleSystem& child = MakeSystem("child", Vector3f(5, 0, 0), parent.GetGameObject());
    DestroyComponent(RendererOfSystem(child));
    Orvun::GameObject& plain = NewGameObject("plain", Vector3f(5, 0, 0));
    plain.GetTransform()->SetParent(child.GetGameObject()->GetTransform());
    plain.Activate();
    // The position is taken in the world, not relative to the plain object: the particle at (0,
    // -1, 0) is expected at (0, 3 - 1, 0) = (0, 2, 0), with nothing of the plain object's 5 in x.
    ParticleSystem& grandchild = MakeSystem("grandchild", Vector3f(0, 3, 0), &plain);
    DestroyComponent(RendererOfSystem(grandchild));
    // A child with a renderer of its own, and a renderer-less child of that one.
    ParticleSystem& owner = MakeSystem("owner", Vector3f(0, 0, 0), parent.GetGameObject());
    ParticleSystem& ownersChild = MakeSystem("owner's child", Vector3f(0, 0, 0), owner.GetGameObject());
    DestroyComponent(RendererOfSystem(ownersChild));

    Fill(parent, {Vector3f(0, 0, 0)});
    Fill(child, {Vector3f(1, 0, 0)});
    Fill(grandchild, {Vector3f(0, -1, 0)});
    Fill(owner, {Vector3f(-2, 0, 0)});
    Fill(ownersChild, {Vector3f(-3, 0, 0)});
    // Parent, child and grandchild count; the owner and its child do not.
    EXPECT_EQ(3u, CountRenderedParticles(parent));

    Draw(RendererOfSystem(parent));
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    const RecordingDynamicVBO::Draw& draw = Recorded().GetDraws()[0];
    ASSERT_EQ(12u, draw.vertexCount);
    // View space: the camera is 10 behind the origin and looks along +z.
    const Matrix4x4f& view = m_Camera->GetWorldToCameraMatrix();
    // The quads follow the walk: parent, child, grandchild. The child's particle is local, so its
    // place is 5 + 1 = 6 along x, while the parent simulates in the world and its particle stays
    // at the origin.
    const Vector3f expected[] = {Vector3f(0, 0, 0), Vector3f(6, 0, 0), Vector3f(0, 2, 0)};
    for (size_t i = 0; i < 3; ++i)
    {
        const Vector3f centre = QuadCentre(draw, i);
        // The recorded vertices are already in view space, so the expected world positions have to
        // go through the same matrix before they can be compared.
        const Vector3f want = view.MultiplyPoint3(expected[i]);
        EXPECT_NEAR(want.x, centre.x, 1e-4f) << i;
        EXPECT_NEAR(want.y, centre.y, 1e-4f) << i;
        EXPECT_NEAR(want.z, centre.z, 1e-4f) << i;
    }

    // Without this the owner's draw would be the second one recorded, and both the count and the
    // index below would be wrong.
    Recorded().ForgetDraws();
    Draw(RendererOfSystem(owner));
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    // Two particles of four vertices: the owner's own and that of its renderer-less child.
    EXPECT_EQ(8u, Recorded().GetDraws()[0].vertexCount);
}

// Stores each particle's original index in position.x, so a test can tell after a sort which
// particle went where. Age is expressed through the remaining lifetime: an age of 0.5 gives 2.0 -
// 0.5 = 1.5. The ages must be at least as many as the depths.
ParticleBuffer SortBuffer(const std::vector<float>& depths, const std::vector<float>& ages)
{
    ParticleBuffer buffer;
    for (size_t i = 0; i < depths.size(); ++i)
    {
        ParticleRecord r = {};
        r.position = Vector3f(float(i), 0, depths[i]);
        r.startLifetime = 2.0f;
        r.lifetime = 2.0f - ages[i];
        buffer.AddParticle(r);
    }
    return buffer;
}

// A sort has to move all attributes of a particle together, and the render arrays with them;
// otherwise a particle would be drawn with the colour or size of another. Each array therefore
// carries the original index in its own form.
TEST(ParticleSortTest, DepthAndAgeOrdersMoveEveryAttributeAndTheRenderArrays)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<float> depths;
        std::vector<float> ages;
        // The original indices in drawing order.
        std::vector<int> order;
    };
    // In the depth case the values -1, -3, -2 put particle 1 first, then 2, then 0. The last two
    // cases have depths and ages that would change the order under another mode, so an untouched
    // order shows that no sort took place.
    const Case cases[] = {
        {"depth, farthest (most negative view z) first", kSortByDepth, {-1, -3, -2}, {0, 0, 0}, {1, 2, 0}},
        {"youngest first", kSortYoungestFirst, {0, 0, 0}, {0.5f, 0.0f, 1.0f}, {1, 0, 2}},
        {"oldest first", kSortOldestFirst, {0, 0, 0}, {0.5f, 0.0f, 1.0f}, {2, 0, 1}},
        {"no order", kSortNone, {-1, -3, -2}, {0.5f, 0.0f, 1.0f}, {0, 1, 2}},
        {"unknown mode", 9, {-1, -3, -2}, {0.5f, 0.0f, 1.0f}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleBuffer buffer = SortBuffer(c.depths, c.ages);
        ParticleRenderArrays arrays;
        arrays.Resize(3);
        for (size_t i = 0; i < 3; ++i)
        {
            arrays.colors[i] = ColorRGBABytes(uint8_t(i), 0, 0, 255);
            arrays.sizes[i] = float(i);
        }
        // With the identity as the view matrix, the view depth is simply position.z.
        SortParticles(buffer, &arrays, c.mode, Matrix4x4f::identity);
        for (size_t k = 0; k < 3; ++k)
        {
            // Exact comparison is right here, because a sort moves values and computes none of
            // them anew.
            EXPECT_EQ(float(c.order[k]), buffer.position[k].x) << k;
            EXPECT_EQ(c.depths[size_t(c.order[k])], buffer.position[k].z) << k;
            EXPECT_EQ(2.0f - c.ages[size_t(c.order[k])], buffer.lifetime[k]) << k;
            EXPECT_EQ(c.order[k], arrays.colors[k].r) << k;
            EXPECT_EQ(float(c.order[k]), arrays.sizes[k]) << k;
        }
    }
}

TEST(ParticleSortTest, KeysAreWholeMultiplesSoNearDepthsTieAndLongListsSortOnTheHeap)
{
    // 0.00001 apart: both keys are 20000, and either order is right.
    ParticleBuffer near = SortBuffer({-0.5f, -0.50001f}, {0, 0});
    SortParticles(near, nullptr, kSortByDepth, Matrix4x4f::identity);
    // The sum is 0 + 1 in either order, but it would be 0 or 2 if one particle had overwritten the
    // other.
    EXPECT_EQ(1.0f, near.position[0].x + near.position[1].x);

    // Past the stack's 248 pairs.
    std::vector<float> depths(1000), ages(1000, 0.0f);
    // 7919 and 1000 share no factor, so the products modulo 1000 give each value from 0 to 999
    // once, in scattered order: i = 1 gives 919 and a depth of -9.19. All depths differ, and
    // neighbours in depth are 0.01 apart.
    for (size_t i = 0; i < depths.size(); ++i)
        depths[i] = -float((i * 7919) % 1000) * 0.01f;
    ParticleBuffer many = SortBuffer(depths, ages);
    SortParticles(many, nullptr, kSortByDepth, Matrix4x4f::identity);
    // Ascending z means farthest first, since view depths in front of the camera are negative.
    for (size_t i = 1; i < many.array_size(); ++i)
        ASSERT_LE(many.position[i - 1].z, many.position[i].z) << i;
}

// Equal keys keep their order, so that drawing a sorted buffer again moves nothing; keys of either
// sign, and depths past the key range, order as their depths do.
TEST(ParticleSortTest, EqualKeysKeepTheirOrderSoASortedBufferStaysAsItIs)
{
    const float levels[] = {3.0f, -2.5f, 1e6f, 0.0f, -0.001f, -1e6f, 0.75f};
    std::vector<float> depths(300), ages(300, 0.0f);
    // The step of 5 runs through all seven levels before repeating, so each level occurs 42 or 43
    // times among the 300 particles and there are plenty of ties to keep in order.
    for (size_t i = 0; i < depths.size(); ++i)
        depths[i] = levels[(i * 5) % 7];
    std::vector<int> order(depths.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The reference order sorts the depths themselves and keeps ties by index. The lowest level,
    // -1e6, sits at i = 1, 8, 15 and so on, so those particles must come first and in that
    // sequence.
    std::stable_sort(order.begin(), order.end(), [&depths](int a, int b) { return depths[size_t(a)] < depths[size_t(b)]; });
    ParticleBuffer buffer = SortBuffer(depths, ages);
    // The second pass sorts the buffer that the first one left, and must find the very same order.
    // A sort that is not stable could pass for distinct depths and still shuffle the ties here.
    for (const char* draw : {"first draw", "second draw"})
    {
        SCOPED_TRACE(draw);
        SortParticles(buffer, nullptr, kSortByDepth, Matrix4x4f::identity);
        for (size_t k = 0; k < order.size(); ++k)
            ASSERT_EQ(float(order[k]), buffer.position[k].x) << k;
    }
}

// Sorting works on the system's own buffer, not on a copy, so drawing has a lasting effect:
// whoever reads the particles after a draw finds them in drawing order. Code that remembers a
// particle by its index cannot rely on it across a sorted draw.
TEST_F(ParticleRendererTest, ASortedDrawLeavesTheSystemsParticlesInTheDrawnOrder)
{
    ParticleSystem& system = MakeSystem("system");
    ParticleSystemRenderer& renderer = RendererOfSystem(system);
    renderer.SetSortMode(kSortByDepth);
    Fill(system, {Vector3f(0, 0, 0), Vector3f(1, 0, 5), Vector3f(2, 0, 2)});
    Draw(renderer);
    // Farthest from the camera at z = -10 first.
    const float drawn[] = {1, 2, 0};
    std::vector<ParticleRecord> records(3);
    ASSERT_EQ(3, system.GetParticles(records.data(), 3));
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(drawn[i], records[i].position.x) << i;
        // The camera looks straight along z with no offset in x, so a quad's centre keeps its
        // particle's x in view space.
        EXPECT_NEAR(drawn[i], QuadCentre(Recorded().GetDraws()[0], i).x, 1e-4f) << i;
    }
}

// The two cases stand on either side of the limit: 5333 particles fill one chunk of 21332
// vertices, and one particle more needs a second chunk of 4.
TEST_F(ParticleRendererTest, QuadsAreDrawnInChunksOfAtMost5333ParticlesInViewSpace)
{
    struct Case
    {
        size_t particles;
        std::vector<uint32_t> chunks;
    };
    const Case cases[] = {{5333, {4 * 5333}}, {5334, {4 * 5333, 4}}};
    ParticleSystem& system = MakeSystem("system");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.particles);
        // Clears the requests along with the draws; the second case would otherwise count three
        // requests instead of two.
        Recorded().ForgetDraws();
        FillCount(system, c.particles);
        Draw(RendererOfSystem(system));
        ASSERT_EQ(c.chunks.size(), Recorded().GetDraws().size());
        ASSERT_EQ(c.chunks.size(), Recorded().GetRequests().size());
        for (size_t i = 0; i < c.chunks.size(); ++i)
        {
            const RecordingDynamicVBO::ChunkRequest& request = Recorded().GetRequests()[i];
            // A chunk asks for exactly the vertices it goes on to draw, and for no indices, since
            // the quad mode needs none.
            EXPECT_EQ(kQuadMask, request.channelMask);
            EXPECT_EQ(c.chunks[i], request.maxVertices);
            EXPECT_EQ(0u, request.maxIndices);
            EXPECT_EQ(kDrawQuads, request.mode);
            EXPECT_EQ(c.chunks[i], Recorded().GetDraws()[i].vertexCount);
            // The vertices are already in view space, so the device's view has to be the identity
            // while they are drawn; the camera's matrix would otherwise be applied twice. It is
            // put back afterwards for whatever draws next.
            EXPECT_TRUE(CompareApproximately(Recorded().GetDraws()[i].view, Matrix4x4f::identity));
        }
        EXPECT_TRUE(CompareApproximately(Device().GetViewMatrix(), m_Camera->GetWorldToCameraMatrix())) << "the view comes back";
    }
}

TEST_F(ParticleRendererTest, ARefusedChunkEndsTheDraw)
{
    ParticleSystem& system = MakeSystem("system");
    // 6000 particles need two chunks, so a single request below shows that the draw gave up after
    // the refusal instead of asking for the second chunk.
    FillCount(system, 6000);
    Recorded().RefuseNextChunk();
    Draw(RendererOfSystem(system));
    EXPECT_EQ(1u, Recorded().GetRequests().size());
    EXPECT_EQ(0u, Recorded().GetDraws().size());
}

TEST_F(ParticleRendererTest, BatchedRenderersShareOneDrawUpTo5333Particles)
{
    struct Case
    {
        size_t each;
        size_t draws;
    };
    // 3000 + 3000 passes 5333 and takes two draws; 2000 + 2000 = 4000 fits in one.
    const Case cases[] = {{3000, 2}, {2000, 1}};
    ParticleSystem& first = MakeSystem("first");
    ParticleSystem& second = MakeSystem("second");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.each);
        Recorded().ForgetDraws();
        Fill(first, std::vector<Vector3f>(c.each, Vector3f(-1, 0, 0)));
        Fill(second, std::vector<Vector3f>(c.each, Vector3f(1, 0, 0)));
        const RenderBatcher::Entry entries[] = {{Matrix4x4f::identity, &RendererOfSystem(first), 0, 0},
                                                {Matrix4x4f::identity, &RendererOfSystem(second), 0, 0}};
        ParticleSystemRenderer::RenderParticleBatch(entries, 2, m_Channels);
        ASSERT_EQ(c.draws, Recorded().GetDraws().size());
        const RecordingDynamicVBO::Draw& last = Recorded().GetDraws().back();
        // The second renderer's quads follow the first's in a shared chunk.
        EXPECT_NEAR(1.0f, QuadCentre(last, last.vertexCount / 4 - 1).x, 1e-4f);
        // In a shared draw the first quad belongs to the first renderer, at x = -1. With two draws
        // the last one starts with the second renderer's particles, at x = 1.
        EXPECT_NEAR(c.draws == 1 ? -1.0f : 1.0f, QuadCentre(last, 0).x, 1e-4f);
    }
}

TEST_F(ParticleRendererTest, RenderModesThatDrawNothingTakeNoRoomInABatch)
{
    ParticleSystem& hidden = MakeSystem("hidden");
    ParticleSystem& shown = MakeSystem("shown");
    // The hidden system keeps a particle, so its render mode, not an empty buffer, is what stops
    // it from drawing.
    RendererOfSystem(hidden).SetRenderMode(7);
    Fill(hidden, {Vector3f(-1, 0, 0)});
    Fill(shown, {Vector3f(1, 0, 0)});
    Draw(RendererOfSystem(hidden));
    EXPECT_EQ(0u, Recorded().GetDraws().size());
    const RenderBatcher::Entry entries[] = {{Matrix4x4f::identity, &RendererOfSystem(hidden), 0, 0},
                                            {Matrix4x4f::identity, &RendererOfSystem(shown), 0, 0}};
    ParticleSystemRenderer::RenderParticleBatch(entries, 2, m_Channels);
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    // Four vertices centred on x = 1 are the shown particle alone. Room taken for the hidden one
    // would show up as a larger vertex count or as a quad in front of it.
    ASSERT_EQ(4u, Recorded().GetDraws()[0].vertexCount);
    EXPECT_NEAR(1.0f, QuadCentre(Recorded().GetDraws()[0], 0).x, 1e-4f);
}

TEST_F(ParticleRendererTest, TheRenderLoopsBatchParticleRenderersThroughTheConnectedDrawer)
{
    // The tables the module fills are given back as they were, for the tests that follow.
    const RenderLoopServices render = GetRenderLoopServices();
    const PlayerLoopServices loop = GetPlayerLoopServices();
    const WorldServices world = GetWorldServices();
    EXPECT_EQ(nullptr, GetSceneBatchDrawers().particles);
    ConnectParticles();
    EXPECT_EQ(&ParticleSystemRenderer::RenderParticleBatch, GetSceneBatchDrawers().particles);
    GetRenderLoopServices() = render;
    GetPlayerLoopServices() = loop;
    GetWorldServices() = world;
}

TEST_F(ParticleRendererTest, UsableMeshesArePackedToTheFrontAndStripsExpanded)
{
    Mesh& quad = Quad();
    Mesh& twoParts = Quad();
    twoParts.SetSubMeshCount(2);
    // The second sub-mesh gets a valid triangle, so the number of sub-meshes is the only reason to
    // skip this mesh.
    const uint32_t second[] = {0, 2, 3};
    ASSERT_TRUE(twoParts.SetIndices(second, 3, 1, kPrimitiveTriangles));
    Mesh& strip = Quad();
    // A strip of four indices holds two triangles, which take 3 * 2 = 6 indices once expanded.
    const uint32_t stripIndices[] = {0, 1, 3, 2};
    ASSERT_TRUE(strip.SetIndices(stripIndices, 4, 0, kPrimitiveTriangleStrip));

    struct Case
    {
        const char* name;
        Mesh* slots[4];
        Mesh* packed[4];
        size_t indices0;
    };
    const Case cases[] = {
        {"an empty first slot", {nullptr, &quad, nullptr, nullptr}, {&quad, nullptr, nullptr, nullptr}, 6},
        {"two sub-meshes are skipped", {&twoParts, &quad, nullptr, nullptr}, {&quad, nullptr, nullptr, nullptr}, 6},
        {"a strip becomes triangles", {&strip, nullptr, &quad, nullptr}, {&strip, &quad, nullptr, nullptr}, 6},
    };
    ParticleSystemRenderer& renderer = RendererOfSystem(MakeSystem("system"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All four slots are set in each case, empty ones with instance ID 0, so no mesh of the
        // case before remains.
        for (int slot = 0; slot < 4; ++slot)
            renderer.SetMesh(slot, PPtr<Mesh>(c.slots[slot] ? c.slots[slot]->GetInstanceID() : 0));
        // The cached slots do not match the slots that were set: in the strip case the quad set in
        // slot 2 is found in slot 1.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(c.packed[slot], renderer.GetCachedMesh(slot)) << slot;
        EXPECT_EQ(c.indices0, renderer.GetCachedIndices(0).size());
    }
}

// Each particle's vertex count in a mesh draw of particles two units apart along x.
std::map<int, int> VerticesPerParticle(const RecordingDynamicVBO::Draw& draw)
{
    std::map<int, int> counts;
    // Bytes per vertex as the mesh draw records them, with the position first. It has to follow
    // any change of that vertex layout, or the positions are read from the wrong bytes.
    const size_t stride = 24;
    for (size_t v = 0; v < draw.vertexCount; ++v)
    {
        Vector3f position;
        std::memcpy(&position, draw.vertexBytes.data() + v * stride, sizeof position);
        // Rounding works while a mesh reaches less than one unit from its particle: a vertex at x
        // = 5.5 gives 2.75 and counts for particle 3, which sits at x = 6.
        ++counts[int(std::lround(position.x / 2.0f))];
    }
    return counts;
}

// The choice of mesh must depend on something that travels with the particle's record and not on
// its index; particles would otherwise change shape whenever a sort or a death moved them.
TEST_F(ParticleRendererTest, EachMeshParticleKeepsItsMeshWhateverItsPlaceInTheBuffer)
{
    ParticleSystem& system = MakeSystem("system");
    ParticleSystemRenderer& renderer = RendererOfSystem(system);
    renderer.SetRenderMode(kRenderMesh);
    renderer.SetMesh(0, PPtr<Mesh>(Quad().GetInstanceID()));
    renderer.SetMesh(1, PPtr<Mesh>(Triangle().GetInstanceID()));
    std::vector<Vector3f> positions;
    for (int i = 0; i < 20; ++i)
        positions.push_back(Vector3f(2.0f * float(i), 0, 0));
    Fill(system, positions);
    Draw(renderer);
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    const std::map<int, int> first = VerticesPerParticle(Recorded().GetDraws()[0]);
    ASSERT_EQ(20u, first.size());
    int quads = 0;
    // A quad has four vertices and a triangle three, so this tells the meshes apart. Both must
    // occur, or the comparison after the reversal would prove nothing.
    for (const auto& entry : first)
        quads += entry.second == 4 ? 1 : 0;
    EXPECT_GT(quads, 0);
    EXPECT_LT(quads, 20);

    // The same particles in the reverse order, as a sort or a kill may leave them.
    std::vector<ParticleRecord> records(20);
    system.GetParticles(records.data(), 20);
    std::reverse(records.begin(), records.end());
    system.SetParticles(records.data(), 20);
    Recorded().ForgetDraws();
    Draw(renderer);
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    // The counts are keyed by position, so they compare equal only if each particle kept its mesh,
    // whatever order the vertices come in.
    EXPECT_EQ(first, VerticesPerParticle(Recorded().GetDraws()[0]));
    EXPECT_TRUE(CompareApproximately(Recorded().GetDraws()[0].world, Matrix4x4f::identity)) << "a world-space system";
}

TEST_F(ParticleRendererTest, AMeshChangedAfterCachingIsCachedAgainAndNeverIndexedPastItsVertices)
{
    Mesh& mesh = Quad();
    ParticleSystemRenderer& renderer = OneMeshParticle(mesh);
    // The quad becomes a triangle: the old copy named vertex 3.
    mesh.Clear(false);
    const Vector3f positions[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    mesh.SetVertices(positions, 3);
    const uint32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles));
    Draw(renderer);
    ASSERT_EQ(1u, Recorded().GetDraws().size());
    const RecordingDynamicVBO::Draw& draw = Recorded().GetDraws()[0];
    EXPECT_EQ(3u, draw.vertexCount);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), draw.indices);
}

TEST_F(ParticleRendererTest, AMeshWhoseIndicesPassItsVerticesIsNotUsed)
{
    ParticleSystemRenderer& renderer = RendererOfSystem(MakeSystem("system"));
    Mesh& damaged = Quad();
    damaged.SetName("Damaged");
    // Fewer vertices than the index list names, as a damaged stored mesh may hold.
    damaged.ResizeVerticesForLayout(3, damaged.GetAvailableChannels());
    // Capturing has to begin before SetMesh, which checks the indices and logs at once.
    LogCapture log;
    renderer.SetMesh(0, PPtr<Mesh>(damaged.GetInstanceID()));
    EXPECT_EQ(1, log.Count("Particle mesh 'Damaged' has vertex index 3 but only 3 vertices; the particles do not use it."))
        << log.AllText();
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
}

TEST_F(ParticleRendererTest, ADestroyedMeshLeavesItsSlotsAndNothingIsDrawn)
{
    Mesh& mesh = Quad();
    ParticleSystemRenderer& renderer = OneMeshParticle(mesh);
    Orvun::DestroyObjectWithChecks(&mesh);
    // The slot is empty with no further SetMesh, so no pointer to the destroyed mesh is left for
    // the draw. The reference held by this test dangles from here on.
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
    Draw(renderer);
    EXPECT_EQ(0u, Recorded().GetDraws().size());
}

TEST_F(ParticleRendererTest, TheFinishedUpdateHandsTheBoundsToTheRendererInItsOwnSpace)
{
    ParticleSystem& system = MakeSystem("system", Vector3f(10, 0, 0));
    system.SetSimulationSpace(1);
    // Padded by the particles' size, 1.
    Fill(system, {Vector3f(10, 2, 0), Vector3f(12, -2, 0)});
    // A step of zero seconds moves no particle, yet it runs the update to its end, where the
    // bounds are handed over.
    system.Simulate(0.0f, false);
    ParticleSystemRenderer& renderer = RendererOfSystem(system);
    const AABB& bounds = renderer.GetParticleBounds();
    // In x the particles lie at 10 and 12, which is 0 to 2 from the object and -1 to 3 with the
    // padding: centre 1, extent 2. In y, -2 to 2 becomes -3 to 3.
    EXPECT_NEAR(1.0f, bounds.m_Center.x, 1e-4f);
    EXPECT_NEAR(0.0f, bounds.m_Center.y, 1e-4f);
    EXPECT_NEAR(2.0f, bounds.m_Extent.x, 1e-4f);
    EXPECT_NEAR(3.0f, bounds.m_Extent.y, 1e-4f);
    UpdateAllRenderers();
    // The local centre of 1 plus the object's 10 gives 11. The world box is read after the
    // renderers' update, which carries the new bounds over.
    EXPECT_NEAR(11.0f, renderer.GetWorldAABB().m_Center.x, 1e-4f);
}
}  // namespace
