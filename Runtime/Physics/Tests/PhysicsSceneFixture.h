#pragma once
// The physics module through its own announcement, with the time and physics managers installed,
// game objects made from code, and a stand-in for the rigid body a later part of the module adds:
// a component under the rigid body's class ID that builds a dynamic kit actor when asked.

#include <string>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

class StandInBody : public Orvun::Component, public PhysicsBody
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Rigidbody;
    explicit StandInBody(MemoryLabel label) : Super(label) {}
    // As a rigid body must: its colliders' shapes go before its actor.
    ~StandInBody() override
    {
        if (!m_Actor || !GetPhysicsScene())
            return;
        while (m_Actor->getNbShapes() > 0)
            static_cast<Collider*>(m_Actor->getShapes()[0]->userData())->ReleaseShape();
        GetPhysicsScene()->releaseActor(*m_Actor);
    }
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterObjectClass<StandInBody, Orvun::Component>("Rigidbody"); }

    Orvun::Component& GetBodyComponent() override { return *this; }
    NxActor* GetActor() const override { return m_Actor; }
    NxActor* EnsureActor() override
    {
        if (m_Actor || !GetPhysicsScene())
            return m_Actor;
        NxBodyDesc body;
        body.mass = 2.0f;
        NxActorDesc desc;
        Vector3f position;
        Quaternionf rotation;
        GetGameObject()->GetTransform()->GetPositionAndRotation(position, rotation);
        desc.globalPose = NxPose{NxVec3{position.x, position.y, position.z},
                                 NxQuat{rotation.x, rotation.y, rotation.z, rotation.w}};
        desc.body = &body;
        desc.userData = static_cast<PhysicsBody*>(this);
        m_Actor = GetPhysicsScene()->createActor(desc);
        return m_Actor;
    }
    int GetCollisionDetectionMode() const override { return collisionDetectionMode; }
    void UpdateMassDistribution() override { ++massUpdates; }

    int collisionDetectionMode = 0;
    int massUpdates = 0;

private:
    NxActor* m_Actor = nullptr;
};

class PhysicsSceneTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnouncePhysicsModule();
        // Meshes and mesh filters give colliders the local bounds they fit.
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        PlayerTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        m_Manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    template <class T>
    T* Add(Orvun::GameObject& gameObject)
    {
        return static_cast<T*>(Orvun::ProduceAndAddComponent(gameObject, T::kClassID, nullptr));
    }
    // An active game object with a transform at the position.
    Orvun::GameObject& Make(const char* name, const Vector3f& position = Vector3f())
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        return *gameObject;
    }
    template <class T>
    T* MakeCollider(const char* name, const Vector3f& position, int layer = 0)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        gameObject.SetLayer(static_cast<uint32_t>(layer));
        return Add<T>(gameObject);
    }

    PhysicsManager* m_Manager = nullptr;
};
