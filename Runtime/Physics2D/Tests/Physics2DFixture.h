#pragma once
// The 2D physics module through its own announcement, with the time manager and the 2D settings
// installed, game objects made from code, and frames run in the player loop's order through the
// three 2D entries the module filled.

#include <cmath>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

class Physics2DTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnouncePhysics2DClasses();
        // Meshes and mesh filters give colliders the local bounds they fit.
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        PlayerTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        m_Settings = &Install<Physics2DSettings>(kPhysics2DSettingsSlot);
        ASSERT_NE(GetPhysics2DWorld(), nullptr);
        ASSERT_NE(GetPhysics2DManager(), nullptr);
        RunFrames(2);  // the clock's zero-time frame and its nominal one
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
    // A dynamic body with a unit box.
    Rigidbody2D* MakeCrate(const char* name, const Vector3f& position)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        Rigidbody2D* body = Add<Rigidbody2D>(gameObject);
        Add<BoxCollider2D>(gameObject);
        return body;
    }
    BoxCollider2D* MakeGround(float width = 20.0f)
    {
        Orvun::GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0));
        BoxCollider2D* box = Add<BoxCollider2D>(ground);
        box->SetSize(Vector2f(width, 1.0f));
        return box;
    }

    // One frame of the given real seconds, the 2D entries called as the player loop calls them.
    int Frame(double seconds)
    {
        s_Realtime += seconds;
        m_Time->Update();
        PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
        int steps = 0;
        while (m_Time->StepFixedTime())
        {
            if (steps++ == 0)
                loop[kPhysics2DResetInterpolation]();
            loop[kPhysics2DFixedStep]();
        }
        loop[kPhysics2DInterpolation]();
        return steps;
    }
    void RunFrames(int count, double seconds = 0.02)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }

    static Vector3f PositionOf(Orvun::Component& component)
    {
        return component.GetGameObject()->GetTransform()->GetPosition();
    }

    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};
