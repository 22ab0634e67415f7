#pragma once
// The 3D physics module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
class Mesh;

namespace Orvun
{
class Component;
}

// A shape cooked from a mesh, and cooked shape data not yet made into a shape. Both are the
// module's own; callers keep the handles and give them back to be released.
struct PhysicsKitMesh;
struct PhysicsCookedData;

// Shape kinds as the module numbers them.
enum PhysicsMeshKind
{
    kPhysicsTriangleMesh = 0,
    kPhysicsConvexMesh = 1,
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The capsule collider's height along its axis.
    virtual void SetCapsuleColliderHeight(Orvun::Component& collider, float height) = 0;
    // A rigid body's world velocity.
    virtual Vector3f GetRigidbodyVelocity(Orvun::Component& body) = 0;

    // Cooking. CookMesh may run on the loading thread; the others run on the main thread. Null
    // answers mean the mesh could not be cooked, with the module's error logged.
    virtual PhysicsKitMesh* CookAndCreateKitMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, int options) = 0;
    virtual PhysicsCookedData* CookMesh(Mesh& mesh, int kind) = 0;
    virtual PhysicsKitMesh* CreateKitMesh(PhysicsCookedData& data, int kind) = 0;
    virtual void ReleaseCookedData(PhysicsCookedData* data) = 0;
    virtual void ReleaseTriangleMesh(PhysicsKitMesh* mesh) = 0;
    virtual void ReleaseConvexMesh(PhysicsKitMesh* mesh) = 0;
};

IPhysics* GetPhysicsInterface();
void SetPhysicsInterface(IPhysics* module);
