#pragma once
// The physics module's face to the engine's other modules (IPhysics), and the collision data of
// meshes it cooks into kit meshes.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/IPhysics.h"

// The mesh's positions and triangles for cooking: strips become triangles, alike vertices are
// welded (a remap given receives each mesh vertex's welded vertex). False without vertices
// (silently), for a mesh the CPU cannot read, a sub-mesh that is not triangles or an index outside
// the vertices (each logged with the mesh as context).
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>* remap = nullptr);

class PhysicsModule : public IPhysics
{
public:
    void ApplyBodyState(Orvun::Component& body, const PhysicsBodyState& state) override;
    void ReadBodyState(Orvun::Component& body, PhysicsBodyState& state) override;
    Vector3f GetBodyVelocity(Orvun::Component& body) override;
    Vector3f GetGravity() override;
    PhysicsKitMesh* CreateKitMesh(int kind, MemoryStream& stream) override;
    void ReleaseTriangleMesh(PhysicsKitMesh* mesh) override;
    void ReleaseConvexMesh(PhysicsKitMesh* mesh) override;
    void SetCapsuleHeight(Orvun::Component& collider, float height) override;
    MonoObject* CollisionToManaged(const ContactRecord& contact) override;
    int GetColliderMaterial(Orvun::Component& collider) override;
    int GetMeshColliderMesh(Orvun::Component& collider) override;
    bool CookMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind, MemoryStream& stream) override;
    PhysicsKitMesh* CookAndCreateMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind) override;
    MemoryStream* CookMeshToNewStream(Mesh& mesh, int kind) override;
    void ReleaseCookedStream(MemoryStream* stream) override;
    void ReleaseHeightField(NxHeightField* heightField) override;
    NxHeightField* CreateHeightField(const NxHeightFieldDesc& desc) override;
    void TakeSkinnedClothVertices(Orvun::Component& cloth, void* positions, void* normals, void* tangents,
                                  int stride) override;
    void WaitForClothJobs() override;
};

class NxConvexMesh;
class NxTriangleMesh;

// Kit meshes travel through IPhysics as the module's opaque handle.
inline PhysicsKitMesh* ToHandle(void* kitMesh) { return static_cast<PhysicsKitMesh*>(kitMesh); }
inline NxTriangleMesh* ToTriangleMesh(PhysicsKitMesh* handle) { return reinterpret_cast<NxTriangleMesh*>(handle); }
inline NxConvexMesh* ToConvexMesh(PhysicsKitMesh* handle) { return reinterpret_cast<NxConvexMesh*>(handle); }
