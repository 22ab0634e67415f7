#pragma once
// The collider that makes a terrain solid: one static height-field shape of its terrain data's
// heightmap, sample (0, 0) at the game object's position and never rotated or scaled by the
// transform, and, while the world plays, one static capsule actor per tree instance sized from the
// CapsuleCollider of the tree's prefab. The heightmap rebuilds it on every change of heights, size,
// resolution or physic material while it has a shape; a destroyed terrain data takes the shape
// away through "OnTerrainChanged". Tree actors are made only with a shape build. Main thread only.

#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;

class TerrainCollider : public Collider, public HeightmapCollider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::TerrainCollider;

    explicit TerrainCollider(MemoryLabel label) : Super(label) {}
    ~TerrainCollider() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(TerrainCollider)
    static void InitializeClass();

    // Null when unset or missing.
    TerrainData* GetTerrainData() const;
    // Another terrain data rebuilds the shape at once; the same one changes nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    // (1 / x, 1 / y, 1 / z) of the terrain size at the last shape build.
    const Vector3f& GetReciprocalSize() const { return m_ReciprocalSize; }
    // The tree actors' shapes, in creation order.
    const std::vector<NxShape*>& GetTreeShapes() const { return m_TreeShapes; }

    bool SupportsMaterial() const override { return false; }
    void ReleaseShape() override;
    void OnTransformMoved(uint32_t mask) override;
    // What the heightmap calls on a change.
    void RebuildShape() override { Collider::RebuildShape(); }
    // A hit's place on the terrain, 0..1 over its size in x and z.
    Vector2f GetRaycastTextureCoord(const Vector2f& barycentric, const Vector3f& point, int triangleIndex,
                                    int uvSet) const override;

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override {}
    // The identity rotation at the transform's world position.
    void UpdateStaticPose() override;

private:
    void CreateTreeColliders(TerrainData& terrainData);

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    // The terrain data whose heightmap lists this collider; 0 when none.
    int m_LinkedTerrainData = 0;
    std::vector<NxShape*> m_TreeShapes;
    Vector3f m_ReciprocalSize{1.0f, 1.0f, 1.0f};
};
