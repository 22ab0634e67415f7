// The legacy renderer's quads on the recording device: texture-sheet tiles by age, the size limit,
// the stretched, sorted, horizontal and vertical modes, the rotation switch, bounds, and the tile
// count limits.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Tests/LegacyParticleFixture.h"

namespace
{
// Drawn casts the recorded vertex bytes straight to this struct, so the order and size of the
// fields have to match the vertex format the renderer writes. A field added or moved on one side
// only would shift the values after it and change the number of vertices counted.
struct QuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBABytes color;
    Vector2f uv;
};

class LegacyRendererTest : public LegacyParticleTest
{
protected:
    // A non-emitting emitter with a renderer, holding particles of size 1 at the positions.
    ParticleRenderer& Showing(const std::vector<Vector3f>& positions, const std::vector<float>& energies = {})
    {
        EllipsoidParticleEmitter& emitter = Still({ParticleRenderer::kClassID});
        // With emission off, the particle array holds exactly the records set below.
        emitter.SetEmit(false);
        std::vector<float> e = energies.empty() ? std::vector<float>(positions.size(), 1.0f) : energies;
        std::vector<ScriptParticle> records = Records(positions, e);
        // Records makes startEnergy equal to energy, which would leave each particle at the start
        // of its life. A fixed start of 1 turns an energy of 0.5 into an age of one half.
        for (ScriptParticle& r : records)
            r.startEnergy = 1.0f;
        emitter.SetParticles(records.data(), int(records.size()));
        m_Emitter = &emitter;
        return Sibling<ParticleRenderer>(emitter);
    }
    // The vertices of the last draw.
    std::vector<QuadVertex> Drawn(ParticleRenderer& renderer)
    {
        // Tests draw more than once with the same renderer, so earlier draws are dropped to make
        // the count of one hold for this call alone.
        Recorded().ForgetDraws();
        Draw(renderer);
        EXPECT_EQ(1u, Recorded().GetDraws().size());
        // EXPECT_EQ reports a failure but carries on, so this return keeps back() from being
        // called on an empty list.
        if (Recorded().GetDraws().empty())
            return {};
        const std::vector<uint8_t>& bytes = Recorded().GetDraws().back().vertexBytes;
        const QuadVertex* v = reinterpret_cast<const QuadVertex*>(bytes.data());
        return std::vector<QuadVertex>(v, v + bytes.size() / sizeof(QuadVertex));
    }
    // Set by Showing to the emitter behind the renderer it returns, and null before that, so a
    // test has to call Showing first.
    ParticleEmitter* m_Emitter = nullptr;
};

TEST_F(LegacyRendererTest, TheSheetIsCutIntoTilesAndAParticleShowsTheTileOfItsAge)
{
    // The energies give ages 0 and 0.5. On a sheet of 8 tiles the second particle shows tile 0.5 *
    // 8 = 4, the fifth.
    ParticleRenderer& renderer = Showing({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {1.0f, 0.5f});
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    ASSERT_EQ(8, renderer.GetUVTileCount());
    // Tiles are numbered from the top row while v grows upwards: tile 0 lies at y 0.5 in the upper
    // row, and tile 4 opens the lower row at y 0.
    const Rectf first = renderer.GetUVTiles()[0], fifth = renderer.GetUVTiles()[4];
    EXPECT_EQ((std::vector<float>{0, 0.5f, 0.25f, 0.5f}), (std::vector<float>{first.x, first.y, first.width, first.height}));
    EXPECT_EQ((std::vector<float>{0, 0, 0.25f, 0.5f}), (std::vector<float>{fifth.x, fifth.y, fifth.width, fifth.height}));
    const std::vector<QuadVertex> v = Drawn(renderer);
    // Each particle is a quad of four vertices, so the second particle's corners start at index 4.
    ASSERT_EQ(8u, v.size());
    // Corner 0 is the tile's top left, corner 2 its bottom right.
    EXPECT_EQ(Vector2f(0, 1), v[0].uv);
    EXPECT_EQ(Vector2f(0.25f, 0.5f), v[2].uv);
    EXPECT_EQ(Vector2f(0, 0.5f), v[4].uv);
    EXPECT_EQ(Vector2f(0.25f, 0), v[6].uv);

    renderer.SetUVAnimationXTile(1);
    renderer.SetUVAnimationYTile(1);
    // A sheet of 1 by 1 keeps no tile list, and the half-aged particle shows the whole texture.
    EXPECT_EQ(0, renderer.GetUVTileCount());
    const std::vector<QuadVertex> whole = Drawn(renderer);
    EXPECT_EQ(Vector2f(0, 1), whole[4].uv);
    EXPECT_EQ(Vector2f(1, 0), whole[6].uv);
}

TEST_F(LegacyRendererTest, OversizedSheetsAreCutToTheTileLimitWithAWarning)
{
    ParticleRenderer& renderer = Showing({Vector3f::zero}, {0.5f});
    renderer.SetUVAnimationXTile(100000);
    renderer.SetUVAnimationYTile(100000);
    EXPECT_EQ(ParticleRenderer::kMaxUVTiles, renderer.GetUVTileCount());
    // The product 100000 * 100000 does not fit in 32 bits, yet the warning has to name it in full
    // although the tile list itself is cut.
    EXPECT_EQ(1, m_Log.Count("Particle renderer 'effect' asks for 10000000000 texture sheet tiles"));
    // A cycle count whose frames pass any integer still picks a tile.
    renderer.SetUVAnimationCycles(1e30f);
    EXPECT_EQ(4u, Drawn(renderer).size());
}

TEST_F(LegacyRendererTest, AFarParticleIsNoWiderThanItsShareOfTheView)
{
    ParticleRenderer& renderer = Showing({Vector3f(0, 0, 500)});
    std::vector<ScriptParticle> big = Records({Vector3f(0, 0, 500)}, {1});
    big[0].size = 10000.0f;
    m_Emitter->SetParticles(big.data(), 1);
    const std::vector<QuadVertex> v = Drawn(renderer);
    // The recorded positions are in camera space, where forward is negative z. With the camera at
    // z -10 and the particle at 500, the depth is about 510.
    const float depth = -v[0].position.z;
    // The view widens in proportion to depth, so its width here is the far plane's width scaled by
    // depth / far.
    const float viewWidth = m_Camera->GetFarPlaneWorldWidth() * depth / m_Camera->GetFar();
    // maxParticleSize has not been set yet, so the quarter is the limit the renderer starts with.
    // The size of 10000 would otherwise make the quad far wider.
    EXPECT_NEAR(0.25f * viewWidth, v[1].position.x - v[0].position.x, 1e-3f * viewWidth);
    renderer.maxParticleSize = 0.5f;
    const std::vector<QuadVertex> wider = Drawn(renderer);
    EXPECT_NEAR(0.5f * viewWidth, wider[1].position.x - wider[0].position.x, 1e-3f * viewWidth);
}

TEST_F(LegacyRendererTest, AStretchedParticleAtRestIsOnePoint)
{
    ParticleRenderer& renderer = Showing({Vector3f(1, 2, 3)});
    renderer.renderMode = kLegacyStretchedBackward;
    // Records gives the particle no velocity, so there is no direction to stretch along and the
    // four corners meet despite its size of 1.
    const std::vector<QuadVertex> v = Drawn(renderer);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(v[0].position, v[c].position);
}

TEST_F(LegacyRendererTest, AVerticalBillboardSeenFromAboveIsALine)
{
    ParticleRenderer& renderer = Showing({Vector3f(0, 0, 0)});
    renderer.renderMode = kLegacyVerticalBillboard;
    Transform& eye = *m_Camera->GetGameObject()->GetTransform();
    eye.SetPosition(Vector3f(0, 10, 0));
    // A quarter turn about x points the camera straight down at the particle from 10 units above.
    eye.SetRotation(EulerToQuaternion(Vector3f(3.14159265f / 2, 0, 0)));
    // The matrix depends on both the position and the rotation, so it is handed to the device only
    // after the two are set.
    Device().SetViewMatrix(m_Camera->GetWorldToCameraMatrix());
    const std::vector<QuadVertex> v = Drawn(renderer);
    // Corners 0 and 1 fall together, as do 2 and 3, while 0 and 3 stay apart: one side of the quad
    // has shrunk to nothing and the other keeps its length.
    EXPECT_EQ(v[0].position, v[1].position);
    EXPECT_EQ(v[2].position, v[3].position);
    EXPECT_NE(v[0].position, v[3].position);
}

TEST_F(LegacyRendererTest, SortedBillboardsLeaveTheArrayFarToNear)
{
    ParticleRenderer& renderer =
        Showing({Vector3f(0, 0, 1), Vector3f(0, 0, 5), Vector3f(0, 0, -2), Vector3f(0, 0, 3)});
    renderer.renderMode = kLegacySortedBillboard;
    // The draw is made for its side effect: sorting reorders the emitter's own particle array,
    // which is read below. The camera stands at z -10, so the distances 15, 13, 11 and 8 belong to
    // z 5, 3, 1 and -2.
    Drawn(renderer);
    std::vector<float> z;
    for (const Particle& p : m_Emitter->GetParticleArray())
        z.push_back(p.position.z);
    EXPECT_EQ((std::vector<float>{5, 3, 1, -2}), z);
}

TEST_F(LegacyRendererTest, OnlyTheParticlesAfterTheFirstTurnedOneAreTurned)
{
    ParticleRenderer& renderer = Showing({Vector3f(0, 0, 0), Vector3f(3, 0, 0)});
    renderer.renderMode = kLegacyHorizontalBillboard;
    std::vector<ScriptParticle> records = Records({Vector3f(0, 0, 0), Vector3f(3, 0, 0)}, {1, 1});
    records[1].rotation = 90.0f;
    // Replaces the particles from Showing, which carry no rotation, with a pair where only the
    // second is turned, by 90 degrees.
    m_Emitter->SetParticles(records.data(), 2);
    const std::vector<QuadVertex> v = Drawn(renderer);
    // The first is the square in the world's xz plane: corners 0 and 1 one unit apart along x.
    EXPECT_NEAR(1.0f, v[1].position.x - v[0].position.x, 1e-5f);
    EXPECT_NEAR(v[0].position.z, v[1].position.z, 1e-5f);
    // The last, turned by 90°, has corner 0 half a unit along the world's z axis from its centre.
    const Vector3f centre = (v[4].position + v[6].position) * 0.5f;
    // The turned quad has corner 0 half a unit out along one axis only, while a corner of the
    // unturned square is half a unit out along both.
    EXPECT_NEAR(centre.x, v[4].position.x, 1e-5f);
    EXPECT_NEAR(0.5f, std::fabs(v[4].position.z - centre.z), 1e-5f);
}

TEST_F(LegacyRendererTest, BoundsArePaddedAndTheRendererShowsOnlyWithParticles)
{
    ParticleRenderer& renderer = Showing({Vector3f(1, 0, 0), Vector3f(-1, 2, 0)});
    // The padding follows this frame value and not the particles' own size of 1: half the diagonal
    // of a square of side 2 is 1.41421354, so the box runs from x -2.414 to y 3.414.
    m_Emitter->GetFrameInfo().maxParticleSize = 2.0f;
    renderer.RefreshWorldData();
    const AABBMinMax box = renderer.GetWorldAABB().ToMinMax();
    EXPECT_NEAR(-1.0f - 1.41421354f, box.m_Min.x, 1e-5f);
    EXPECT_NEAR(2.0f + 1.41421354f, box.m_Max.y, 1e-5f);
    renderer.UpdateSceneRegistration();
    EXPECT_TRUE(renderer.IsInScene());
    m_Emitter->ClearParticles();
    // Whether the renderer is in the scene is checked after this call, so it is repeated once the
    // particles are gone.
    renderer.UpdateSceneRegistration();
    EXPECT_FALSE(renderer.IsInScene());
}
}  // namespace
