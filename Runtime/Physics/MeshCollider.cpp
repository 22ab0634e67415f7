/*
 * Gives a game object a collision shape made from a mesh, either convex or as triangles.
 * BuildShape picks the mesh's shared kit mesh or cooks a private one, and CreateShapeWithMesh
 * hands it to the base collider. m_SharedKitMesh records which of the two the live shape uses, and
 * ReleaseShape frees only a private one. Changes to the mesh or the options rebuild the shape,
 * while a change of body goes through RebuildShape, which keeps the kit mesh.
 */
#include "Runtime/Physics/MeshCollider.h"

#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->ReleaseShape(); }

Matrix4x4f ToMatrix4x4(const Matrix3x4f& m)
{
    // Starting from identity leaves the bottom row at 0, 0, 0, 1, which the 3x4 source does not
    // have.
    Matrix4x4f out = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out.Get(row, column) = m.Get(row, column);
    return out;
}
}  // namespace

MeshCollider::MeshCollider(MemoryLabel label) : Super(label) { m_MeshNode.SetOwner(this); }

MeshCollider::~MeshCollider()
{
    // The base's destructor would release the shape without this collider's own kit mesh.
    ReleaseShape();
    m_MeshNode.RemoveFromList();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeleted, 0);
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    // Pads after the two bools so that the mesh reference starts aligned; the order of these calls
    // is the stored layout.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::ResetDefaults()
{
    Super::ResetDefaults();
    Orvun::GameObject* gameObject = GetGameObject();
    const MeshFilter* filter =
        gameObject ? static_cast<const MeshFilter*>(gameObject->GetComponentExactType(ClassID::MeshFilter)) : nullptr;
    if (filter && m_Mesh.GetInstanceID() == 0 && filter->GetSharedMesh() != m_Mesh)
    {
        m_Mesh = filter->GetSharedMesh();
        if (IsOwnerActive())
            BuildShape(nullptr);
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::OnLoaded(int mode)
{
    // Loading writes the fields directly, so the live shape is compared with them to find what
    // changed. A rebuild can end without a shape, hence the fresh test of m_Shape before each
    // step.
    if (m_Shape && m_Convex != (m_Shape->getType() == kNxShapeConvex))
        BuildShape(nullptr);
    if (m_Shape && m_SmoothSphereCollisions != ((m_Shape->getDesc().meshFlags & kNxMeshSmoothSphereCollisions) != 0))
        BuildShape(nullptr);
    if (m_Shape)
        SetSharedMesh(m_Mesh);
    Super::OnLoaded(mode);
}

void MeshCollider::SetSharedMesh(MeshReference mesh)
{
    // Compared with the mesh last built from, not with m_Mesh: OnLoaded passes m_Mesh itself,
    // which would always match and hide a newly loaded reference.
    if (mesh.GetInstanceID() == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    if (IsOwnerActive())
        BuildShape(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape)
        BuildShape(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape)
        BuildShape(nullptr);
}

PhysicsKitMesh* MeshCollider::KitMeshOfShape() const
{
    if (!m_Shape)
        return nullptr;
    // The live shape's own type picks the field. m_Convex may already hold the new value here, as
    // when SetConvex rebuilds, and would then select the wrong kind of mesh.
    const NxShapeDesc& desc = m_Shape->getDesc();
    return m_Shape->getType() == kNxShapeConvex ? ToHandle(desc.convexMesh) : ToHandle(desc.triangleMesh);
}

void MeshCollider::BuildShape(PhysicsBody* ignore)
{
    // Must come before m_SharedKitMesh is written below, because the release reads that flag to
    // decide whether the old kit mesh is freed.
    if (m_Shape)
        ReleaseShape();
    Mesh* mesh = dynamic_cast<Mesh*>(m_Mesh.Resolve());
    IPhysics* physics = GetPhysicsInterface();
    Transform* transform = GetOwnTransform();
    // Recorded even when the build stops early, so setting the same mesh again does not retry; an
    // unresolved mesh records 0.
    m_BuiltFromMesh = mesh ? mesh->GetInstanceID() : 0;
    if (!mesh || !physics || !transform || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Matrix3x4f scale;
    const int transformKind = transform->GetWorldScaleMatrix(scale);
    const int kind = m_Convex ? kPhysicsConvexMesh : kPhysicsTriangleMesh;
    PhysicsKitMesh* kitMesh = nullptr;
    // The mesh's shared kit mesh serves only when the transform kind is 0 and the collision cache
    // is current. Otherwise this collider cooks its own, with the scale matrix passed to the
    // cooking.
    if (transformKind != 0 || mesh->IsCollisionCacheDirty())
    {
        m_SharedKitMesh = false;
        kitMesh = physics->CookAndCreateMesh(*mesh, kind, ToMatrix4x4(scale), transformKind);
    }
    else
    {
        m_SharedKitMesh = true;
        kitMesh = m_Convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
    }
    if (!kitMesh)
        return;
    // Links this collider to the mesh's users; ReleaseShape unlinks it again.
    mesh->AddUser(m_MeshNode);
    CreateShapeWithMesh(kitMesh, ignore);
    // A private mesh no shape took would be lost.
    if (!m_Shape && !m_SharedKitMesh)
        m_Convex ? physics->ReleaseConvexMesh(kitMesh) : physics->ReleaseTriangleMesh(kitMesh);
}

void MeshCollider::CreateShapeWithMesh(PhysicsKitMesh* kitMesh, PhysicsBody* ignore)
{
    if (!kitMesh)
        return;
    NxShapeDesc desc;
    if (m_Convex)
    {
        desc.type = kNxShapeConvex;
        desc.convexMesh = ToConvexMesh(kitMesh);
    }
    else
    {
        desc.type = kNxShapeMesh;
        desc.triangleMesh = ToTriangleMesh(kitMesh);
    }
    if (m_SmoothSphereCollisions)
        desc.meshFlags |= kNxMeshSmoothSphereCollisions;
    CreateShapeFromDesc(desc, true, ignore);
}

void MeshCollider::ReleaseShape()
{
    // Unlinked before the shape test, since a build may have linked the node without getting a
    // shape.
    m_MeshNode.RemoveFromList();
    if (!m_Shape)
        return;
    // Type and kit mesh are read from the shape while it still exists. The shape goes first and a
    // private kit mesh after it, so no live shape refers to a freed mesh.
    const bool convex = m_Shape->getType() == kNxShapeConvex;
    PhysicsKitMesh* kitMesh = KitMeshOfShape();
    Collider::ReleaseShape();
    IPhysics* physics = GetPhysicsInterface();
    if (!m_SharedKitMesh && physics)
        convex ? physics->ReleaseConvexMesh(kitMesh) : physics->ReleaseTriangleMesh(kitMesh);
}

// A new body takes the same kit mesh: the base's release leaves it and the user link alone.
void MeshCollider::RebuildShape()
{
    if (!m_Shape)
        return;
    // Fetched before the release, which takes away the shape it is read from. m_SharedKitMesh
    // stays as it was, so the new shape inherits the same ownership.
    PhysicsKitMesh* kitMesh = KitMeshOfShape();
    Collider::ReleaseShape();
    CreateShapeWithMesh(kitMesh, nullptr);
}

void MeshCollider::OnTransformMoved(uint32_t mask)
{
    Collider::OnTransformMoved(mask);
    Transform* own = GetOwnTransform();
    if (!m_Shape)
    {
        // Without a shape, a move is another chance to build one, for example after a build that
        // failed.
        if (IsOwnerActive() && m_Enabled)
            BuildShape(nullptr);
        return;
    }
    if (!own)
        return;
    if (PhysicsBody* body = GetAttachedRigidbody())
    {
        NxPose pose;
        Orvun::GameObject* bodyObject = body->GetBodyComponent().GetGameObject();
        Transform* bodyTransform = bodyObject ? bodyObject->GetTransform() : nullptr;
        if (bodyTransform && GetRelativeToBodyPose(*own, *bodyTransform, pose))
            m_Shape->setLocalPose(pose);
        // A collider on a child object shifts relative to the body when it moves, which changes
        // the mass distribution. On the body's own object only a scale change does.
        if (bodyObject != GetGameObject() || (mask & kScaleChanged))
            UpdateBodyMass();
    }
    else
        UpdateStaticPose();
    if (mask & kScaleChanged)
        OnScaleChanged();
}

Vector2f MeshCollider::GetRaycastTextureCoord(const Vector2f& barycentric, const Vector3f&, int triangleIndex,
                                              int uvSet) const
{
    Mesh* mesh = dynamic_cast<Mesh*>(m_Mesh.Resolve());
    uint32_t corners[3];
    // The triangle index is a field scripts can write.
    if (!mesh || triangleIndex < 0 || !mesh->GetTriangle(static_cast<uint32_t>(triangleIndex), corners))
        return Vector2f(0.0f, 0.0f);
    const uint32_t channels = mesh->GetAvailableChannels();
    // Set 1 is used only when asked for and present; any other request falls back to set 0, and a
    // mesh with neither answers (0, 0).
    int set = -1;
    if (uvSet == 1 && (channels & (1u << kShaderChannelTexCoord1)))
        set = 1;
    else if (channels & (1u << kShaderChannelTexCoord0))
        set = 0;
    if (set < 0)
        return Vector2f(0.0f, 0.0f);
    std::vector<Vector2f> uv(mesh->GetVertexCount());
    mesh->GetUv(set, uv.data());
    // Corner indices come from the mesh data, so they are checked against the vertex count before
    // they index the array.
    for (uint32_t corner : corners)
        if (corner >= uv.size())
            return Vector2f(0.0f, 0.0f);
    // x weighs the second corner, y the third, and the first takes the rest: (0.25, 0.5) gives
    // weights 0.25, 0.25 and 0.5.
    const float u = barycentric.x, v = barycentric.y;
    return uv[corners[0]] * (1.0f - u - v) + uv[corners[1]] * u + uv[corners[2]] * v;
}
