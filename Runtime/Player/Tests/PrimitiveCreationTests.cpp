#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Player/PrimitiveCreation.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Stands for a component class of the meshes or physics modules; records being reset.
template <int ClassID>
class StandIn : public Orvun::Component
{
public:
    static constexpr int kClassID = ClassID;
    explicit StandIn(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override { Calls().push_back(std::string(GetClassName()) + ".Reset"); }
};

template <int ClassID>
void RegisterStandIn(const char* name)
{
    ClassRegistry::RegisterClass(ClassID, Orvun::Component::kClassID, name, sizeof(StandIn<ClassID>),
                                 &ProduceObject<StandIn<ClassID>>, false);
}

class RecordingPhysics : public IPhysics
{
public:
    void SetCapsuleHeight(Orvun::Component& collider, float height) override
    {
        Calls().push_back(std::string(collider.GetClassName()) + ".height=" + std::to_string(height).substr(0, 3));
    }
    // Primitives use nothing else of the module.
    void ApplyBodyState(Orvun::Component&, const PhysicsBodyState&) override {}
    void ReadBodyState(Orvun::Component&, PhysicsBodyState&) override {}
    Vector3f GetBodyVelocity(Orvun::Component&) override { return Vector3f::zero; }
    Vector3f GetGravity() override { return Vector3f::zero; }
    PhysicsKitMesh* CreateKitMesh(int, MemoryStream&) override { return nullptr; }
    void ReleaseTriangleMesh(PhysicsKitMesh*) override {}
    void ReleaseConvexMesh(PhysicsKitMesh*) override {}
    MonoObject* CollisionToManaged(const ContactRecord&) override { return nullptr; }
    int GetColliderMaterial(Orvun::Component&) override { return 0; }
    int GetMeshColliderMesh(Orvun::Component&) override { return 0; }
    bool CookMesh(Mesh&, int, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    PhysicsKitMesh* CookAndCreateMesh(Mesh&, int, const Matrix4x4f&, int) override { return nullptr; }
    MemoryStream* CookMeshToNewStream(Mesh&, int) override { return nullptr; }
    void ReleaseCookedStream(MemoryStream*) override {}
    void ReleaseHeightField(NxHeightField*) override {}
    NxHeightField* CreateHeightField(const NxHeightFieldDesc&) override { return nullptr; }
    void TakeSkinnedClothVertices(Orvun::Component&, void*, void*, void*, int) override {}
    void WaitForClothJobs() override {}
};

Object* s_DefaultMaterial = reinterpret_cast<Object*>(0x1234);

class PrimitiveCreationTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override
    {
        if (!ClassRegistry::FindClass(Orvun::Component::kClassID))
            RegisterListedClasses<Orvun::Component>();
        RegisterStandIn<33>("MeshFilter");
        RegisterStandIn<23>("MeshRenderer");
        RegisterStandIn<135>("SphereCollider");
        RegisterStandIn<136>("CapsuleCollider");
        RegisterStandIn<65>("BoxCollider");
        RegisterStandIn<64>("MeshCollider");
    }
    void SetUp() override
    {
        SceneTest::SetUp();
        Calls().clear();
        SetPhysicsInterface(&m_Physics);
        PrimitiveServices& services = GetPrimitiveServices();
        services.setSharedMesh = [](Orvun::Component& filter, Object* mesh) {
            Calls().push_back(std::string(filter.GetClassName()) + ".mesh=" + (mesh ? "mesh" : "none"));
        };
        services.getDefaultMaterial = []() { return s_DefaultMaterial; };
        services.setMaterial = [](Orvun::Component& renderer, int index, Object* material) {
            Calls().push_back(std::string(renderer.GetClassName()) + ".material" + std::to_string(index) +
                              (material == s_DefaultMaterial ? "=default" : "=other"));
        };
    }
    void TearDown() override
    {
        GetPrimitiveServices() = PrimitiveServices();
        SetPhysicsInterface(nullptr);
        SceneTest::TearDown();
    }

    RecordingPhysics m_Physics;
};

TEST_F(PrimitiveCreationTest, EachTypeGetsItsNameColliderMeshAndMaterial)
{
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
        const char* colliderStep;
    };
    const Case cases[] = {
        {0, "Sphere", "SphereCollider", nullptr},
        {1, "Capsule", "CapsuleCollider", "CapsuleCollider.height=2.0"},
        {2, "Cylinder", "CapsuleCollider", "CapsuleCollider.height=2.0"},
        {3, "Cube", "BoxCollider", "BoxCollider.Reset"},
        {4, "Plane", "MeshCollider", "MeshCollider.Reset"},
        {5, "Quad", "MeshCollider", "MeshCollider.Reset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls().clear();
        Orvun::GameObject* primitive = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, primitive);
        EXPECT_STREQ(c.name, primitive->GetName());
        EXPECT_TRUE(primitive->IsActive());
        std::vector<std::string> components;
        for (int i = 0; i < primitive->GetComponentCount(); ++i)
            components.push_back(primitive->GetComponentAtIndex(i)->GetClassName());
        EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}), components);
        // Each component is reset once as it is added. No built-in resource file here: the filter is
        // given the empty reference.
        std::vector<std::string> expected{"MeshFilter.Reset", std::string(c.collider) + ".Reset", "MeshRenderer.Reset",
                                          "MeshFilter.mesh=none"};
        if (c.colliderStep)
            expected.push_back(c.colliderStep);
        expected.push_back("MeshRenderer.material0=default");
        EXPECT_EQ(expected, Calls());
    }
}

TEST_F(PrimitiveCreationTest, UnknownTypesCreateNothing)
{
    const int before = Object::FindAllDerivedObjects(Orvun::GameObject::kClassID, nullptr, false);
    EXPECT_EQ(nullptr, CreatePrimitive(6));
    EXPECT_EQ(nullptr, CreatePrimitive(-1));
    EXPECT_EQ(before, Object::FindAllDerivedObjects(Orvun::GameObject::kClassID, nullptr, false));
}
}  // namespace
