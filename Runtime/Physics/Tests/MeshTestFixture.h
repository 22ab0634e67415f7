#pragma once
// Meshes made from code for the mesh collider and cooking tests, on the physics scene fixture.

#include <vector>

#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"

class PhysicsMeshTest : public PhysicsSceneTest
{
protected:
    Mesh* NewMesh()
    {
        return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A mesh of the positions and one sub-mesh of the indices in the topology.
    Mesh* MeshOf(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices,
                 int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        EXPECT_TRUE(mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology));
        mesh->RecalculateBounds();
        return mesh;
    }
    // A 2 x 2 square in y = 0 from two triangles facing up, with uv = (x, z) mapped onto 0..1.
    Mesh* Square()
    {
        Mesh* mesh = MeshOf({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetUv(0, uv, 4);
        return mesh;
    }
    // A unit cube's eight corners and twelve triangles.
    Mesh* Cube()
    {
        return MeshOf({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                       {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
                      {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    }
    // A mesh collider on a new game object, given its mesh before the shape is built.
    MeshCollider* MeshColliderOn(Mesh* mesh, const Vector3f& position = Vector3f(),
                                 const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Orvun::GameObject& gameObject = Make("Meshed", position);
        gameObject.GetTransform()->SetLocalScale(scale);
        MeshCollider* collider = Add<MeshCollider>(gameObject);
        collider->SetSharedMesh(MeshReference(mesh ? mesh->GetInstanceID() : 0));
        return collider;
    }
    uint32_t TriangleMeshCount() const { return GetPhysicsSDK()->getNbTriangleMeshes(); }
    uint32_t ConvexMeshCount() const { return GetPhysicsSDK()->getNbConvexMeshes(); }
};
