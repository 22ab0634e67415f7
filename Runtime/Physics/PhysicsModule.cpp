/*
 * Cooks engine meshes into kit meshes and passes other modules' requests on to bodies, colliders,
 * cloth and the kit SDK. A mesh goes through ExtractCollisionMeshData, CookMesh writes the result
 * to a stream, and CreateKitMesh reads that stream into a kit mesh. CookAndCreateMesh runs both
 * steps on a stream of its own, while CookMeshToNewStream hands the stream to the caller, who
 * returns it through ReleaseCookedStream. The SDK and the physics manager are looked up on each
 * call that needs them; without them a call does nothing or returns null or zero.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/WeldVertices.h"

// After a false return the output arrays may hold part of the mesh, so a caller must not use them.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>* remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
                          mesh.GetInstanceID());
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    mesh.GetVertices(positions.data());
    // The loop below appends after what is already there, so indices left by the caller have to go
    // first.
    indices.resize_uninitialized(0);
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const uint16_t* source = mesh.GetSubMeshBuffer16(s);
        // A sub-mesh without a buffer counts as zero indices and adds nothing, but its topology is
        // still checked.
        const uint32_t count = source ? subMesh.indexCount : 0;
        const size_t first = indices.size();
        if (subMesh.topology == kPrimitiveTriangles)
        {
            // Left-over indices that make no whole triangle are dropped: a count of 8 keeps 8 - 8
            // % 3 = 6, two triangles.
            indices.resize_uninitialized(first + count - count % 3);
            std::copy(source, source + (count - count % 3), indices.data() + first);
        }
        else if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            // Destripify writes straight into this room, so it must not yield more triangles than
            // CountTrianglesInStrip has counted.
            indices.resize_uninitialized(first + 3 * size_t(CountTrianglesInStrip(source, count)));
            if (count)
                Destripify(source, count, indices.data() + first);
        }
        else
        {
            ErrorStringObject("Failed to extract collision data: non-triangle mesh.", mesh.GetInstanceID());
            return false;
        }
    }
    // Indices come from the mesh's file: one past the vertices would send the kit out of bounds.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertexCount)
        {
            // With 4 vertices the highest valid index is 3, so an index of 4 already ends up here.
            ErrorStringObject(FormatString("Failed to extract collision data: the mesh \"%s\" has an index (%u) "
                                           "beyond its %u vertices. Reimport or rebuild the mesh.",
                                           mesh.GetName(), unsigned(indices[i]), unsigned(vertexCount)),
                              mesh.GetInstanceID());
            return false;
        }
    // Welding runs last because it works on the joined triangles of all sub-meshes, and only once
    // each index is known to lie within the positions.
    WeldVertices(positions, nullptr, indices, remap);
    return true;
}

// The cast is unchecked, here and in the other accessors that use static_cast: the caller must
// pass a component of the matching type.
void PhysicsModule::ApplyBodyState(Orvun::Component& component, const PhysicsBodyState& state)
{
    Rigidbody& body = static_cast<Rigidbody&>(component);
    // The kit keeps a sleeping body asleep through these setters, and the write-back skips it, so
    // a copy at rest would never show a state that moves it.
    PhysicsBodyState current;
    ReadBodyState(component, current);
    // One differing value is enough to wake the body. An equal state leaves a resting body asleep,
    // so applying the same state again costs no simulation.
    if (current.position != state.position || current.rotation != state.rotation ||
        current.velocity != state.velocity || current.angularVelocity != state.angularVelocity)
        body.WakeUp();
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::ReadBodyState(Orvun::Component& component, PhysicsBodyState& state)
{
    const Rigidbody& body = static_cast<const Rigidbody&>(component);
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetBodyVelocity(Orvun::Component& body) { return static_cast<Rigidbody&>(body).GetVelocity(); }

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    return manager ? manager->GetGravity() : Vector3f::zero;
}

PhysicsKitMesh* PhysicsModule::CreateKitMesh(int kind, MemoryStream& stream)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // An empty stream is a cooking that failed and said so already.
    if (!sdk || stream.GetSize() == 0)
        return nullptr;
    // Any kind but the convex one becomes a triangle mesh. CookMesh splits the kinds the same way,
    // so a stream must be read with the kind it was cooked with.
    if (kind == kPhysicsConvexMesh)
        return ToHandle(sdk->createConvexMesh(stream));
    return ToHandle(sdk->createTriangleMesh(stream));
}

// The handle does not record which kind of mesh it stands for and is merely reinterpreted, so the
// caller must pick the release method that fits the kind it created.
void PhysicsModule::ReleaseTriangleMesh(PhysicsKitMesh* mesh)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk && mesh)
        sdk->releaseTriangleMesh(*ToTriangleMesh(mesh));
}

void PhysicsModule::ReleaseConvexMesh(PhysicsKitMesh* mesh)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk && mesh)
        sdk->releaseConvexMesh(*ToConvexMesh(mesh));
}

void PhysicsModule::SetCapsuleHeight(Orvun::Component& collider, float height)
{
    static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

MonoObject* PhysicsModule::CollisionToManaged(const ContactRecord& contact) { return ContactRecordToManaged(contact); }

int PhysicsModule::GetColliderMaterial(Orvun::Component& collider)
{
    return static_cast<Collider&>(collider).GetMaterial().GetInstanceID();
}

int PhysicsModule::GetMeshColliderMesh(Orvun::Component& collider)
{
    return static_cast<MeshCollider&>(collider).GetMesh().GetInstanceID();
}

// The matrix is used only when transformKind is not 0, and it changes a copy of the positions, not
// the mesh. A lone triangle is listed twice to satisfy the kit: indices 0 1 2 become 0 1 2 0 1 2.
// Convex cooking goes through the same extraction, so a mesh that is not made of triangles fails
// for both kinds.
bool PhysicsModule::CookMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemPhysics);
    dynamic_array<uint16_t> indices(kMemPhysics);
    if (!ExtractCollisionMeshData(mesh, positions, indices))
        return false;
    // Scaled colliders cook in world scale.
    if (transformKind != 0)
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = matrix.MultiplyPoint3(positions[i]);
    // The kit wants more than one triangle.
    if (indices.size() == 3)
        for (int c = 0; c < 3; ++c)
            indices.push_back(indices[c]);
    if (kind == kPhysicsConvexMesh)
    {
        NxConvexMeshDesc desc;
        desc.numVertices = static_cast<uint32_t>(positions.size());
        // The kit computes the hull from the points alone, as the compute flag below asks, so no
        // triangles are handed over.
        desc.numTriangles = 0;
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.triangleStrideBytes = 0;
        desc.points = positions.data();
        desc.triangles = nullptr;
        desc.flags = kNxConvexComputeConvex;
        return NxCookConvexMesh(desc, stream);
    }
    NxTriangleMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(positions.size());
    // The division leaves no remainder, since extraction yields whole triangles: 6 indices give 2.
    desc.numTriangles = static_cast<uint32_t>(indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = positions.data();
    desc.triangles = indices.data();
    // A mirroring matrix reverses the winding of each triangle, which would turn the surface
    // inside out; flipping the normals makes up for it. transformKind is tested as a bit mask, so
    // the mirrored bit can be set along with others.
    desc.flags = kNxMesh16BitIndices | ((transformKind & kPhysicsMirroredScale) ? kNxMeshFlipNormals : 0);
    return NxCookTriangleMesh(desc, stream);
}

PhysicsKitMesh* PhysicsModule::CookAndCreateMesh(Mesh& mesh, int kind, const Matrix4x4f& matrix, int transformKind)
{
    // The stream dies when this method returns, so the kit mesh must have taken what it needs from
    // it by the end of CreateKitMesh.
    MemoryStream stream;
    if (!CookMesh(mesh, kind, matrix, transformKind, stream))
        return nullptr;
    return CreateKitMesh(kind, stream);
}

// The caller gets a stream even when cooking fails. If extraction fails nothing has been written
// to it, and CreateKitMesh answers such an empty stream with null.
MemoryStream* PhysicsModule::CookMeshToNewStream(Mesh& mesh, int kind)
{
    MemoryStream* stream = new MemoryStream(0);
    CookMesh(mesh, kind, Matrix4x4f::identity, 0, *stream);
    return stream;
}

// Counterpart of the new in CookMeshToNewStream; a null stream is fine, since deleting null does
// nothing.
void PhysicsModule::ReleaseCookedStream(MemoryStream* stream) { delete stream; }

void PhysicsModule::ReleaseHeightField(NxHeightField* heightField)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk && heightField)
        sdk->releaseHeightField(*heightField);
}

NxHeightField* PhysicsModule::CreateHeightField(const NxHeightFieldDesc& desc)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    return sdk ? sdk->createHeightField(desc) : nullptr;
}

void PhysicsModule::TakeSkinnedClothVertices(Orvun::Component& cloth, void* positions, void* normals,
                                             void* tangents, int stride)
{
    // The type is checked here, unlike in the accessors above: a component that is not a
    // SkinnedCloth is passed over and the caller's buffers stay as they were.
    if (SkinnedCloth* skinned = dynamic_cast<SkinnedCloth*>(&cloth))
        skinned->TakeSkinnedVertices(positions, normals, tangents, stride);
}

void PhysicsModule::WaitForClothJobs()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->WaitForClothJobs();
}
