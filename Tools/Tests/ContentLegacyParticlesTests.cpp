/*
 * Describes one level in JSON, has Build write it as content files, then loads the particle
 * components back by path ID and compares their values. Scene objects come from "mainData", while
 * the mesh is an asset and comes from "sharedassets0.assets". The path IDs in the JSON are the
 * ones the Load calls ask for, so both must change together.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"

using nlohmann::json;

namespace
{
// The five legacy components through their stored forms: the emitters' settings and mesh, the
// animator's keys with its damping clamped, the collider's mask and the renderer's sheet, whose
// tiles are rebuilt on load.
TEST_F(ContentTest, LegacyParticleComponentsAreWrittenWithTheirSettings)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Mesh", "id": "edge", "pathID": 2,
         "fields": {"m_Name": "Edge", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]],
                    "subMeshes": [{"topology": 0, "indices": [0, 1, 2]}]}}
    ])");
    // Keys are the stored field names, spaces and punctuation included, as in "Simulate in
    // Worldspace?" or "x Tile". A field left out keeps the component's own default, which the
    // check of colour key 1 below relies on.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Puff", "components": [
            {"class": "EllipsoidParticleEmitter", "pathID": 50,
             "fields": {"maxEnergy": 2, "minEmission": 3, "m_OneShot": true, "Simulate in Worldspace?": false,
                        "worldVelocity": [0, 0.5, 0], "m_Ellipsoid": [2, 1, 0.5], "m_MinEmitterRange": 1}},
            {"class": "ParticleAnimator", "pathID": 51,
             "fields": {"colorAnimation[2]": {"rgba": 4278190335}, "damping": 3, "sizeGrow": 0.5,
                        "autodestruct": true}},
            {"class": "WorldParticleCollider", "pathID": 52,
             "fields": {"m_BounceFactor": 0.25, "m_CollidesWith": {"m_Bits": 6}, "m_MinKillVelocity": 2}},
            {"class": "ParticleRenderer", "pathID": 53,
             "fields": {"m_StretchParticles": 3, "UV Animation": {"x Tile": 4, "y Tile": 2, "cycles": 2}}}]},
        {"name": "Edge", "components": [
            {"class": "MeshParticleEmitter", "pathID": 60,
             "fields": {"m_Systematic": true, "m_MaxNormalVelocity": 4, "m_Mesh": {"ref": "edge"}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    auto* puff = CheckedObjectCast<EllipsoidParticleEmitter>(Load("mainData", 50));
    ASSERT_NE(nullptr, puff);
    EXPECT_EQ(2.0f, puff->GetSettings().maxEnergy);
    EXPECT_EQ(3.0f, puff->GetSettings().minEmission);
    EXPECT_TRUE(puff->GetSettings().oneShot);
    EXPECT_FALSE(puff->GetSettings().useWorldSpace);
    EXPECT_EQ(Vector3f(0, 0.5f, 0), puff->GetSettings().worldVelocity);
    auto* animator = CheckedObjectCast<ParticleAnimator>(Load("mainData", 51));
    ASSERT_NE(nullptr, animator);
    // 4278190335 is 0xFF0000FF: red sits in the lowest byte and alpha in the highest, giving (255,
    // 0, 0, 255).
    EXPECT_EQ(ColorRGBABytes(255, 0, 0, 255), animator->ColorKeys()[2]);
    // Key 1 is not in the description, so setting key 2 must leave its default in place.
    EXPECT_EQ(ColorRGBABytes(255, 255, 255, 180), animator->ColorKeys()[1]);
    // Described as 3, read back as 1.
    EXPECT_EQ(1.0f, animator->damping);
    EXPECT_EQ(0.5f, animator->sizeGrow);
    EXPECT_EQ(1, animator->autodestruct);
    auto* collider = CheckedObjectCast<WorldParticleCollider>(Load("mainData", 52));
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ(0.25f, collider->bounceFactor);
    // 6 is binary 110, so the mask holds layers 1 and 2.
    EXPECT_EQ(6u, collider->collidesWith.m_Bits);
    EXPECT_EQ(2.0f, collider->minKillVelocity);
    auto* renderer = CheckedObjectCast<ParticleRenderer>(Load("mainData", 53));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(3, renderer->renderMode);
    // 4 tiles across times 2 down gives 8.
    EXPECT_EQ(8, renderer->GetUVTileCount());
    EXPECT_EQ(2.0f, renderer->GetUVAnimationCycles());
    auto* edge = CheckedObjectCast<MeshParticleEmitter>(Load("mainData", 60));
    ASSERT_NE(nullptr, edge);
    // The reference "edge" must have become one to the mesh at path ID 2 in the other file;
    // instance IDs are compared because the emitter holds a reference to the mesh.
    EXPECT_EQ(Load("sharedassets0.assets", 2)->GetInstanceID(), edge->GetMesh().GetInstanceID());
}
}  // namespace
