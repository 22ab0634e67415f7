/*
 * Keeps up to two physics shapes for a mesh, one slot per kind, and fills them by two routes.
 * Either GetShared cooks on demand, or CookOnLoadingThread leaves a cooked stream in the slot and
 * a later OnLoaded turns it into a shape. Both routes write the same slots, and neither cooks
 * again for a slot that already holds a shape.
 */
#include "Runtime/Meshes/MeshCollisionCache.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Object.h"

PhysicsKitMesh* MeshCollisionCache::GetShared(Mesh& mesh, int kind)
{
    Slot& slot = m_Slots[kind == kPhysicsConvexMesh ? 1 : 0];
    IPhysics* physics = GetPhysicsInterface();
    if (slot.shape == nullptr && physics != nullptr)
        slot.shape = physics->CookAndCreateMesh(mesh, kind, Matrix4x4f::identity, 0);
    return slot.shape;
}

void MeshCollisionCache::MarkDirty()
{
    // An empty cache has nothing out of date: the next cook reads the mesh as it then is, so the
    // flag stays as it was.
    if (m_Slots[0].IsFilled() || m_Slots[1].IsFilled())
        m_Dirty = true;
}

void MeshCollisionCache::Release()
{
    IPhysics* physics = GetPhysicsInterface();
    for (int kind : {kPhysicsTriangleMesh, kPhysicsConvexMesh})
    {
        Slot& slot = m_Slots[kind];
        if (physics != nullptr)
        {
            if (slot.shape != nullptr)
                kind == kPhysicsTriangleMesh ? physics->ReleaseTriangleMesh(slot.shape)
                                             : physics->ReleaseConvexMesh(slot.shape);
            if (slot.cooked != nullptr)
                physics->ReleaseCookedStream(slot.cooked);
        }
        slot = Slot();
    }
}

void MeshCollisionCache::CookOnLoadingThread(Mesh& mesh, int usageFlags)
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics == nullptr)
        return;
    if ((usageFlags & kCookTriangleMeshOnLoad) != 0 && !m_Slots[0].IsFilled())
        m_Slots[0].cooked = physics->CookMeshToNewStream(mesh, kPhysicsTriangleMesh);
    if ((usageFlags & kCookConvexOnLoad) != 0 && !m_Slots[1].IsFilled())
        m_Slots[1].cooked = physics->CookMeshToNewStream(mesh, kPhysicsConvexMesh);
}

void MeshCollisionCache::OnLoaded(int mode)
{
    const bool filled = m_Slots[0].IsFilled() || m_Slots[1].IsFilled();
    // Shapes kept through a load that was not a main-thread read may no longer match the mesh.
    if (filled && (mode & kLoadedOnMainThread) == 0)
        m_Dirty = true;
    IPhysics* physics = GetPhysicsInterface();
    if ((mode & kLoadedByBundleCache) == 0 || physics == nullptr)
        return;
    for (int kind : {kPhysicsTriangleMesh, kPhysicsConvexMesh})
    {
        Slot& slot = m_Slots[kind];
        if (slot.cooked == nullptr)
            continue;
        // A shape GetShared has already made wins, since colliders may hold it; the stream is
        // released either way. If creation gives null, the slot is empty again and GetShared cooks
        // on its next call.
        if (slot.shape == nullptr)
            slot.shape = physics->CreateKitMesh(kind, *slot.cooked);
        physics->ReleaseCookedStream(slot.cooked);
        slot.cooked = nullptr;
    }
}
