// Feeds bytes to the stored-form readers of the 2D settings, the 2D material, the 2D rigid body and
// the box, circle and edge colliders, hands what was read (as loading repairs it, or as it stands)
// to a live body, its collider and the settings, places the body where the bytes say, and steps
// the world 60 times. Half the inputs damage a valid stored object, so the run reaches past the
// first fields without a corpus. Whatever the bytes, the world must refuse cleanly (an error at
// worst): Box2D keeps its assertions, so a value it would assert on ends the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target Physics2DReadFuzz
//   mkdir -p build/fuzz/corpus-physics2d
//   build/fuzz/Fuzz/Physics2DReadFuzz build/fuzz/corpus-physics2d -max_total_time=600

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
const int kClasses[] = {Physics2DSettings::kClassID, PhysicsMaterial2D::kClassID, Rigidbody2D::kClassID,
                        BoxCollider2D::kClassID,     CircleCollider2D::kClassID,  EdgeCollider2D::kClassID};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
std::vector<UInt8> s_Valid[kClassCount];
Physics2DSettings* s_Settings = nullptr;

Object* New(int classID)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->ResetDefaults();
    return object;
}

// Each class's stored form with values off its defaults.
std::vector<UInt8> WriteValid(int index)
{
    Object* object = New(kClasses[index]);
    if (Physics2DSettings* settings = dynamic_cast<Physics2DSettings*>(object))
    {
        settings->SetGravity(Vector2f(1.0f, -4.0f));
        settings->IgnoreLayerCollision(2, 7, true);
    }
    else if (PhysicsMaterial2D* material = dynamic_cast<PhysicsMaterial2D*>(object))
        material->SetFriction(0.7f);
    else if (Rigidbody2D* body = dynamic_cast<Rigidbody2D*>(object))
    {
        body->SetMass(2.0f);
        body->SetInterpolation(Rigidbody2D::kExtrapolate);
    }
    else if (BoxCollider2D* box = dynamic_cast<BoxCollider2D*>(object))
        box->SetSize(Vector2f(2.0f, 0.5f));
    else if (CircleCollider2D* circle = dynamic_cast<CircleCollider2D*>(object))
        circle->SetRadius(0.75f);
    else if (EdgeCollider2D* edge = dynamic_cast<EdgeCollider2D*>(object))
    {
        const Vector2f points[] = {Vector2f(-1, 0), Vector2f(0, 0.5f), Vector2f(1, 0)};
        edge->SetPoints(points, 3);
    }
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*object, bytes, 0);
    DestroyObjectLocked(object);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

float FloatAt(const uint8_t* data, size_t size, size_t at)
{
    float value = 0.0f;
    if (at + sizeof(value) <= size)
        std::memcpy(&value, data + at, sizeof(value));
    return value;
}

// What was read reaches the live objects through their own setters.
void Apply(Object& read, Rigidbody2D& body, Collider2D& collider)
{
    if (Physics2DSettings* settings = dynamic_cast<Physics2DSettings*>(&read))
    {
        s_Settings->SetGravity(settings->GetGravity());
        s_Settings->SetVelocityIterations(settings->GetVelocityIterations());
        s_Settings->SetPositionIterations(settings->GetPositionIterations());
        for (int layer = 0; layer < 32; ++layer)
            s_Settings->IgnoreLayerCollision(layer, 31 - layer, settings->GetIgnoreLayerCollision(layer, 31 - layer));
    }
    else if (PhysicsMaterial2D* material = dynamic_cast<PhysicsMaterial2D*>(&read))
    {
        collider.SetMaterial(material);
        collider.SetIsTrigger(!collider.GetIsTrigger());
    }
    else if (Rigidbody2D* stored = dynamic_cast<Rigidbody2D*>(&read))
    {
        body.SetMass(stored->GetMass());
        body.SetDrag(stored->GetDrag());
        body.SetAngularDrag(stored->GetAngularDrag());
        body.SetGravityScale(stored->GetGravityScale());
        body.SetIsKinematic(stored->GetIsKinematic());
        body.SetFixedAngle(stored->GetFixedAngle());
        body.SetInterpolation(stored->GetInterpolation());
        body.SetSleepMode(stored->GetSleepMode());
        body.SetCollisionDetectionMode(stored->GetCollisionDetectionMode());
    }
    else if (BoxCollider2D* box = dynamic_cast<BoxCollider2D*>(&read))
    {
        if (BoxCollider2D* live = dynamic_cast<BoxCollider2D*>(&collider))
        {
            live->SetSize(box->GetSize());
            live->SetCenter(box->GetCenter());
        }
    }
    else if (CircleCollider2D* circle = dynamic_cast<CircleCollider2D*>(&read))
    {
        if (CircleCollider2D* live = dynamic_cast<CircleCollider2D*>(&collider))
        {
            live->SetRadius(circle->GetRadius());
            live->SetCenter(circle->GetCenter());
        }
    }
    else if (EdgeCollider2D* edge = dynamic_cast<EdgeCollider2D*>(&read))
    {
        if (EdgeCollider2D* live = dynamic_cast<EdgeCollider2D*>(&collider))
            live->SetPoints(edge->GetPoints().data(), edge->GetPointCount());
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnouncePhysics2DClasses();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    s_Settings = static_cast<Physics2DSettings*>(CreateGameManagerFromCode(Physics2DSettings::kClassID));
    SetGameManager(kPhysics2DSettingsSlot, s_Settings);
    for (int i = 0; i < kClassCount; ++i)
        s_Valid[i] = WriteValid(i);
    Orvun::GameObject* ground = Orvun::CreateGameObject("Ground", "Transform", "BoxCollider2D", nullptr);
    ground->GetTransform()->SetPosition(Vector3f(0.0f, -1.0f, 0.0f));
    ground->GetTransform()->SetLocalScale(Vector3f(20.0f, 1.0f, 1.0f));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int index = data[0] % kClassCount;
    const std::vector<UInt8> input = (data[0] & 8) ? XorInto(s_Valid[index], data[1], data + 2, size - 2)
                                                   : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Object* read = New(kClasses[index]);
    ReadObjectFromMemory(*read, bytes, 0);
    // Repaired as loading repairs it, or handed over as it stands.
    if (data[0] & 16)
        read->CheckConsistency();

    // The collider kind follows the input; the body stands where its bytes place it.
    static const char* const kColliders[] = {"BoxCollider2D", "CircleCollider2D", "EdgeCollider2D"};
    Orvun::GameObject* gameObject =
        Orvun::CreateGameObject("Body", "Transform", "Rigidbody2D", kColliders[(data[0] >> 5) % 3], nullptr);
    Transform& transform = *gameObject->GetTransform();
    transform.SetPosition(Vector3f(FloatAt(data, size, 2), FloatAt(data, size, 6), 0.0f));
    transform.SetLocalScale(Vector3f(1.0f, (data[0] & 4) ? FloatAt(data, size, 10) : 1.0f, 1.0f));
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(gameObject->GetComponent(Rigidbody2D::kClassID));
    Collider2D& collider = *static_cast<Collider2D*>(gameObject->GetComponent(Collider2D::kClassID));
    Apply(*read, body, collider);
    body.SetVelocity(Vector2f(FloatAt(data, size, 14), 0.0f));
    body.SetAngularVelocity(FloatAt(data, size, 18));
    Physics2DManager* manager = GetPhysics2DManager();
    for (int step = 0; step < 60; ++step)
        manager->FixedUpdate();
    manager->Interpolate();
    Orvun::DestroyObjectWithChecks(gameObject);
    DestroyObjectLocked(read);
    s_Settings->ResetDefaults();
    s_Settings->SetGravity(Vector2f(0.0f, -9.81f));
    return 0;
}
