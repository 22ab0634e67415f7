#pragma once
// The 3D physics module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
class Mesh;
class MemoryStream;
class NxHeightField;
struct NxHeightFieldDesc;
struct ContactRecord;
typedef struct _MonoObject MonoObject;

namespace Orvun
{
class Component;
}

// A mesh made by the kit from a cooked stream. The module's own: callers keep the handle and give
// it back to be released.
struct PhysicsKitMesh;

// Shape kinds as the module numbers them.
enum PhysicsMeshKind
{
    kPhysicsTriangleMesh = 0,
    kPhysicsConvexMesh = 1,
};

// Transform kinds of cooking: 0 cooks the mesh as it is; any other bakes the matrix into the
// points, and this bit says the matrix mirrors.
constexpr int kPhysicsMirroredScale = 4;

// What network state synchronisation moves of a rigid body.
struct PhysicsBodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // Bodies are Rigidbody components.
    virtual void ApplyBodyState(Orvun::Component& body, const PhysicsBodyState& state) = 0;
    virtual void ReadBodyState(Orvun::Component& body, PhysicsBodyState& state) = 0;
    virtual Vector3f GetBodyVelocity(Orvun::Component& body) = 0;
    virtual Vector3f GetGravity() = 0;
    // Kind 1 a convex mesh, else a triangle mesh, from a cooked stream; null when the kit refuses it.
    virtual PhysicsKitMesh* CreateKitMesh(int kind, MemoryStream& stream) = 0;
    virtual void ReleaseTriangleMesh(PhysicsKitMesh* mesh) = 0;
    virtual void ReleaseConvexMesh(PhysicsKitMesh* mesh) = 0;
    virtual void SetCapsuleHeight(Orvun::Component& collider, float height) = 0;
    // The managed collision of a contact record; null while scripts cannot receive one.
    virtual MonoObject* CollisionToManaged(const ContactRecord& contact) = 0;
    // Instance ids of a collider's material and of a mesh collider's mesh (0 for none).
    virtual int GetColliderMaterial(Orvun::Component& collider) = 0;
    virtual int GetMeshColliderMesh(Orvun::Component& collider) = 0;
    // Cooking touches only the mesh and the stream, so the loading thread may cook; the rest runs
    // on the main thread. Failures are logged; the answers say whether there is something to use.
    virtual bool CookMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind,
                          MemoryStream& stream) = 0;
    virtual PhysicsKitMesh* CookAndCreateMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind) = 0;
    // A new stream even when cooking failed (then it is empty).
    virtual MemoryStream* CookMeshToNewStream(Mesh& mesh, int kind) = 0;
    virtual void ReleaseCookedStream(MemoryStream* stream) = 0;
    virtual void ReleaseHeightField(NxHeightField* heightField) = 0;
    virtual NxHeightField* CreateHeightField(const NxHeightFieldDesc& desc) = 0;
    // Hands a skinned cloth the vertices its renderer skinned this frame (one per mesh vertex,
    // interleaved at the byte stride; normals and tangents may be null). The cloth's job writes
    // its results back into them before the renderer draws them.
    virtual void TakeSkinnedClothVertices(Orvun::Component& cloth, void* positions, void* normals, void* tangents,
                                          int stride) = 0;
    // Returns once no cloth job is writing skinned vertices: called before a linked renderer or
    // its mesh lets them go.
    virtual void WaitForClothJobs() = 0;
};

IPhysics* GetPhysicsInterface();
void SetPhysicsInterface(IPhysics* module);
