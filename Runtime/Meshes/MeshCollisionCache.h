#pragma once
// At most one cooked triangle-mesh shape and one cooked convex shape per mesh, cooked in the
// mesh's own space and shared by every unscaled collider. The cache never recooks: once the mesh
// changes while a shape is cached it only records that it is dirty, and colliders created after
// that cook their own. Cooking while loading happens on the loading thread into a cooked stream; the
// shapes are made from it on the main thread. The two never overlap for one mesh.

#include "Runtime/Objects/IPhysics.h"

class MeshCollisionCache
{
public:
    // Bits of the mesh's usage flags asking for cooking while loading.
    static constexpr int kCookConvexOnLoad = 2;
    static constexpr int kCookTriangleMeshOnLoad = 4;

    MeshCollisionCache() = default;
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;
    ~MeshCollisionCache() { Release(); }

    // The shared shape of the kind, cooked on first request; null without a physics module.
    PhysicsKitMesh* GetShared(Mesh& mesh, int kind);
    void MarkDirty();
    bool IsDirty() const { return m_Dirty; }
    // Releases shapes and any cooked stream not yet made into a shape; dirty stays.
    void Release();
    void CookOnLoadingThread(Mesh& mesh, int usageFlags);
    void OnLoaded(int mode);

private:
    struct Slot
    {
        PhysicsKitMesh* shape = nullptr;
        MemoryStream* cooked = nullptr;
        bool IsFilled() const { return shape != nullptr || cooked != nullptr; }
    };

    // Indexed by kind: triangle mesh, convex.
    Slot m_Slots[2];
    bool m_Dirty = false;
};
