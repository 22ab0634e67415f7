#pragma once
// The physics module through its own announcement, with the time and physics managers installed
// and game objects made from code.

#include <string>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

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
