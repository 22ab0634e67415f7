// Without a physics module the mesh's collision cache cooks nothing and holds nothing; the cache
// with the real module is tested beside the module.

#include <gtest/gtest.h>

#include "MeshFixture.h"
#include "Runtime/Objects/IPhysics.h"

namespace
{
using MeshCollisionCacheTest = MeshTest;

TEST_F(MeshCollisionCacheTest, WithoutAPhysicsModuleNothingIsCooked)
{
    ASSERT_EQ(nullptr, GetPhysicsInterface());
    Mesh* mesh = LineOfVertices(3);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(nullptr, mesh->GetSharedTriangleMesh());
    mesh->SetMeshUsageFlags(6);
    mesh->OnLoadedOnWorkerThread();
    mesh->OnLoaded(kLoadedOnLoadingThread);
    EXPECT_EQ(nullptr, mesh->GetSharedConvexMesh());
    EXPECT_FALSE(mesh->IsCollisionCacheDirty());
    DeleteObject(mesh);
}
} // namespace
