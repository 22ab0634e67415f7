// Feeds bytes to the stored-form readers of the character controller and the wheel collider, hands
// what was read (as loading repairs it, or as it stands) to a live controller or to the four wheels
// of a body through their setters, and moves the controller or drives the wheels over a floor for
// 60 steps. Half the inputs damage a valid stored component, so the run reaches past the first
// fields without a corpus. Whatever the bytes, the kit must refuse cleanly (an error at worst) and
// nothing it simulates may leave the finite numbers.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target PhysicsComponentReadFuzz
//   mkdir -p build/fuzz/corpus-physicscomponent
//   build/fuzz/Fuzz/PhysicsComponentReadFuzz build/fuzz/corpus-physicscomponent -max_total_time=600

#include <cmath>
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
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
const int kClasses[] = {CharacterController::kClassID, WheelCollider::kClassID};
std::vector<UInt8> s_Valid[2];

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
    if (CharacterController* controller = dynamic_cast<CharacterController*>(object))
    {
        controller->SetRadius(0.4f);
        controller->SetHeight(1.5f);
        controller->SetStepOffset(0.25f);
        controller->SetCenter(Vector3f(0.0f, 0.1f, 0.0f));
    }
    else if (WheelCollider* wheel = dynamic_cast<WheelCollider*>(object))
    {
        wheel->SetRadius(0.4f);
        wheel->SetSuspensionDistance(0.3f);
        wheel->SetSuspensionSpring(JointSpring{10000.0f, 1000.0f, 0.2f});
        wheel->SetMass(5.0f);
        wheel->SetForwardFriction(WheelFrictionCurve{0.5f, 8000.0f, 1.5f, 6000.0f, 1.0f});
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

void CheckFinite(const Vector3f& v)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        __builtin_trap();
}

void RunController(const CharacterController& stored, const uint8_t* data, size_t size)
{
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Character", "Transform", nullptr);
    gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 1.5f, 0.0f));
    CharacterController* controller = static_cast<CharacterController*>(
        Orvun::ProduceAndAddComponent(*gameObject, CharacterController::kClassID, nullptr));
    controller->SetRadius(stored.GetRadius());
    controller->SetHeight(stored.GetHeight());
    controller->SetSlopeLimit(stored.GetSlopeLimit());
    controller->SetStepOffset(stored.GetStepOffset());
    controller->SetCenter(stored.GetCenter());
    controller->SetDetectCollisions(stored.GetDetectCollisions());
    controller->SetEnabled(stored.GetEnabled());
    const Vector3f motion(FloatAt(data, size, 2), FloatAt(data, size, 6), FloatAt(data, size, 10));
    Transform& transform = *gameObject->GetTransform();
    for (int step = 0; step < 60; ++step)
    {
        if (step % 2)
            controller->SimpleMove(motion);
        else
            controller->Move(motion * 0.02f);
        GetPhysicsManager().FixedUpdate();
        CheckFinite(transform.GetPosition());
    }
    Orvun::DestroyObjectWithChecks(gameObject);
}

void RunWheels(const WheelCollider& stored, const uint8_t* data, size_t size)
{
    Orvun::GameObject* cart = Orvun::CreateGameObject("Cart", "Transform", "Rigidbody", "BoxCollider", nullptr);
    Transform& transform = *cart->GetTransform();
    transform.SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 4; ++i)
    {
        Orvun::GameObject* child = Orvun::CreateGameObject("Wheel", "Transform", nullptr);
        child->GetTransform()->SetParent(&transform);
        child->GetTransform()->SetLocalPosition(Vector3f(i % 2 ? 1.0f : -1.0f, 0.0f, i < 2 ? 1.5f : -1.5f));
        // The wheels' world sizes follow their own scale.
        if (size > 22 && (data[22] & 1))
            child->GetTransform()->SetLocalScale(Vector3f(1.0f, FloatAt(data, size, 18), 1.0f));
        WheelCollider* wheel =
            static_cast<WheelCollider*>(Orvun::ProduceAndAddComponent(*child, WheelCollider::kClassID, nullptr));
        wheel->SetCenter(stored.GetCenter());
        wheel->SetRadius(stored.GetRadius());
        wheel->SetSuspensionDistance(stored.GetSuspensionDistance());
        wheel->SetSuspensionSpring(stored.GetSuspensionSpring());
        wheel->SetMass(stored.GetMass());
        wheel->SetForwardFriction(stored.GetForwardFriction());
        wheel->SetSidewaysFriction(stored.GetSidewaysFriction());
        wheel->SetEnabled(stored.GetEnabled());
        // A rebuild meets the stored values at the kit's descriptor check.
        if (i == 3)
            wheel->ForceRecreate();
        wheel->SetMotorTorque(FloatAt(data, size, 2));
        wheel->SetBrakeTorque(std::fabs(FloatAt(data, size, 6)));
        wheel->SetSteerAngle(FloatAt(data, size, 10));
    }
    Rigidbody& body = *static_cast<Rigidbody*>(cart->GetComponent(Rigidbody::kClassID));
    for (int step = 0; step < 60; ++step)
    {
        GetPhysicsManager().FixedUpdate();
        CheckFinite(transform.GetPosition());
        CheckFinite(body.GetVelocity());
    }
    Orvun::DestroyObjectWithChecks(cart);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnouncePhysicsModule();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    for (int i = 0; i < 2; ++i)
        s_Valid[i] = WriteValid(i);
    Orvun::GameObject* floor = Orvun::CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
    floor->GetTransform()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    floor->GetTransform()->SetLocalScale(Vector3f(100.0f, 1.0f, 100.0f));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int index = data[0] & 1;
    const std::vector<UInt8> input = (data[0] & 8) ? XorInto(s_Valid[index], data[1], data + 2, size - 2)
                                                   : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Object* read = New(kClasses[index]);
    ReadObjectFromMemory(*read, bytes, 0);
    // Repaired as loading repairs it, or handed over as it stands.
    if (data[0] & 16)
        read->CheckConsistency();
    if (CharacterController* controller = dynamic_cast<CharacterController*>(read))
        RunController(*controller, data, size);
    else
        RunWheels(*static_cast<WheelCollider*>(read), data, size);
    DestroyObjectLocked(read);
    return 0;
}
