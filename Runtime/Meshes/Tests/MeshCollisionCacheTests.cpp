// Shared collision shapes through the physics module's cooking operations, counted by a stand-in
// for the module: one cook however many colliders ask, dirty only on position or index changes,
// cooking while loading when the usage flags ask for it, and every shape released with the mesh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Objects/IPhysics.h"

namespace
{
// Handles are distinct addresses the stand-in never reads through.
class CountingPhysics : public IPhysics
{
public:
    void SetCapsuleColliderHeight(Orvun::Component&, float) override {}
    Vector3f GetRigidbodyVelocity(Orvun::Component&) override { return Vector3f::zero; }

    PhysicsKitMesh* CookAndCreateKitMesh(Mesh&, int kind, const Matrix4x4f& transform, int options) override
    {
        m_Calls.push_back("cook and create " + std::to_string(kind));
        m_IdentityAndNoOptions = m_IdentityAndNoOptions && options == 0 &&
                                 std::memcmp(&transform, &Matrix4x4f::identity, sizeof(transform)) == 0;
        return Handle<PhysicsKitMesh>();
    }
    PhysicsCookedData* CookMesh(Mesh&, int kind) override
    {
        m_Calls.push_back("cook " + std::to_string(kind));
        return Handle<PhysicsCookedData>();
    }
    PhysicsKitMesh* CreateKitMesh(PhysicsCookedData&, int kind) override
    {
        m_Calls.push_back("create " + std::to_string(kind));
        return Handle<PhysicsKitMesh>();
    }
    void ReleaseCookedData(PhysicsCookedData*) override { m_Calls.push_back("release data"); }
    void ReleaseTriangleMesh(PhysicsKitMesh*) override { m_Calls.push_back("release triangle mesh"); }
    void ReleaseConvexMesh(PhysicsKitMesh*) override { m_Calls.push_back("release convex"); }

    std::vector<std::string> m_Calls;
    bool m_IdentityAndNoOptions = true;

private:
    template <typename T>
    T* Handle()
    {
        return reinterpret_cast<T*>(&m_Handles[m_Next++ % 16]);
    }
    char m_Handles[16] = {};
    int m_Next = 0;
};

class MeshCollisionCacheTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        SetPhysicsInterface(&m_Physics);
    }
    void TearDown() override
    {
        MeshTest::TearDown();
        SetPhysicsInterface(nullptr);
    }

    Mesh* Triangle()
    {
        Mesh* mesh = LineOfVertices(3);
        const uint32_t triangle[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
        return mesh;
    }

    CountingPhysics m_Physics;
};

TEST_F(MeshCollisionCacheTest, CollidersOnOneMeshShareOneCookedShape)
{
    Mesh* mesh = Triangle();
    PhysicsKitMesh* first = mesh->GetSharedTriangleMesh();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, mesh->GetSharedTriangleMesh());
    PhysicsKitMesh* convex = mesh->GetSharedConvexMesh();
    EXPECT_NE(first, convex);
    EXPECT_EQ(convex, mesh->GetSharedConvexMesh());
    EXPECT_EQ((std::vector<std::string>{"cook and create 0", "cook and create 1"}), m_Physics.m_Calls);
    EXPECT_TRUE(m_Physics.m_IdentityAndNoOptions);
    EXPECT_FALSE(mesh->IsCollisionCacheDirty());

    m_Physics.m_Calls.clear();
    DeleteObject(mesh);
    EXPECT_EQ((std::vector<std::string>{"release triangle mesh", "release convex"}), m_Physics.m_Calls);
}

TEST_F(MeshCollisionCacheTest, OnlyPositionAndIndexChangesMakeTheCacheDirty)
{
    struct Case
    {
        const char* name;
        void (*edit)(Mesh&);
        bool dirty;
    };
    const Case cases[] = {
        {"colours",
         [](Mesh& m) {
             const ColorRGBABytes colors[3] = {};
             m.SetColors32(colors, 3);
         },
         false},
        {"uv",
         [](Mesh& m) {
             const Vector2f uv[3] = {};
             m.SetUv(0, uv, 3);
         },
         false},
        {"normals", [](Mesh& m) { m.RecalculateNormals(); }, false},
        {"positions",
         [](Mesh& m) {
             const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
             m.SetVertices(positions, 3);
         },
         true},
        {"indices",
         [](Mesh& m) {
             const uint32_t triangle[] = {2, 1, 0};
             m.SetIndices(triangle, 3, 0, kPrimitiveTriangles);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Triangle();
        // Nothing cached yet: a change leaves nothing to be dirty.
        c.edit(*mesh);
        EXPECT_FALSE(mesh->IsCollisionCacheDirty());
        PhysicsKitMesh* cached = mesh->GetSharedTriangleMesh();
        c.edit(*mesh);
        EXPECT_EQ(c.dirty, mesh->IsCollisionCacheDirty());
        // The cache never recooks; colliders made after the change cook their own.
        EXPECT_EQ(cached, mesh->GetSharedTriangleMesh());
    }
}

TEST_F(MeshCollisionCacheTest, UsageFlagsCookBothShapesWhileLoading)
{
    Mesh* mesh = Triangle();
    mesh->SetMeshUsageFlags(MeshCollisionCache::kCookConvexOnLoad | MeshCollisionCache::kCookTriangleMeshOnLoad);
    mesh->OnLoadedOnWorkerThread();
    EXPECT_EQ((std::vector<std::string>{"cook 0", "cook 1"}), m_Physics.m_Calls);
    m_Physics.m_Calls.clear();
    mesh->OnLoaded(kLoadedOnLoadingThread);
    EXPECT_EQ((std::vector<std::string>{"create 0", "release data", "create 1", "release data"}), m_Physics.m_Calls);
    EXPECT_FALSE(mesh->IsCollisionCacheDirty());
    // Both slots are filled: no collider's request cooks again.
    m_Physics.m_Calls.clear();
    EXPECT_NE(nullptr, mesh->GetSharedTriangleMesh());
    EXPECT_NE(nullptr, mesh->GetSharedConvexMesh());
    EXPECT_TRUE(m_Physics.m_Calls.empty());
}

TEST_F(MeshCollisionCacheTest, CookedDataNeverMadeIntoAShapeIsReleasedWithTheMesh)
{
    Mesh* mesh = Triangle();
    mesh->SetMeshUsageFlags(MeshCollisionCache::kCookTriangleMeshOnLoad);
    mesh->OnLoadedOnWorkerThread();
    m_Physics.m_Calls.clear();
    // A load mode without the loading-thread bit keeps the data as it is, and the shape is dirty.
    mesh->OnLoaded(kLoadModeCreatedByCode);
    EXPECT_TRUE(mesh->IsCollisionCacheDirty());
    EXPECT_TRUE(m_Physics.m_Calls.empty());
    DeleteObject(mesh);
    EXPECT_EQ((std::vector<std::string>{"release data"}), m_Physics.m_Calls);
}

TEST_F(MeshCollisionCacheTest, WithoutAPhysicsModuleNothingIsCooked)
{
    SetPhysicsInterface(nullptr);
    Mesh* mesh = Triangle();
    EXPECT_EQ(nullptr, mesh->GetSharedTriangleMesh());
    mesh->SetMeshUsageFlags(6);
    mesh->OnLoadedOnWorkerThread();
    mesh->OnLoaded(kLoadedOnLoadingThread);
    EXPECT_EQ(nullptr, mesh->GetSharedConvexMesh());
    EXPECT_TRUE(m_Physics.m_Calls.empty());
}
} // namespace
