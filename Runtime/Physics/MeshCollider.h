#pragma once
// A collider with the geometry of a mesh: its triangles as a kit triangle-mesh shape, or their
// convex hull. Unscaled, it uses the kit mesh the mesh caches for every such collider; under a
// scaled transform it cooks a mesh of its own in world scale and releases it with its shape. It
// joins the mesh's users, so the mesh's deletion takes its shape away.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Rendering/MeshFilter.h"

struct PhysicsKitMesh;

class MeshCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::MeshCollider;

    explicit MeshCollider(MemoryLabel label);
    ~MeshCollider() override;
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(MeshCollider)
    static void InitializeClass();

    MeshReference GetMesh() const { return m_Mesh; }
    // Nothing for the mesh the shape is built from; on an inactive game object only stored.
    void SetSharedMesh(MeshReference mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the shape's kit mesh is the mesh's cached one rather than this collider's own.
    bool UsesSharedKitMesh() const { return m_SharedKitMesh; }

    void OnTransformMoved(uint32_t mask) override;
    void ReleaseShape() override;
    // From UV set 0 or 1 of the mesh (set 1 falls back to set 0); (0, 0) for a mesh without UVs
    // or a triangle the mesh lacks.
    Vector2f GetRaycastTextureCoord(const Vector2f& barycentric, const Vector3f& point, int triangleIndex,
                                    int uvSet) const override;

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override { BuildShape(nullptr); }
    void RebuildShape() override;

private:
    void CreateShapeWithMesh(PhysicsKitMesh* kitMesh, PhysicsBody* ignore);
    PhysicsKitMesh* KitMeshOfShape() const;

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    MeshReference m_Mesh;
    bool m_SharedKitMesh = false;
    int m_BuiltFromMesh = 0;
    MeshUserNode m_MeshNode;
};

