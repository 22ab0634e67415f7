// Feeds bytes to the stored-form readers of the 2D settings, the 2D material, the 2D rigid body, the
// box, circle, edge and polygon colliders and the four 2D joints, hands what was read (as loading
// repairs it, or as it stands) to a live body, its collider (a polygon's paths tessellated), its
// joint to a second body or the ground and the settings, places both bodies where the bytes say,
// and steps the world 60 times. Half the inputs damage a valid stored object, so the run reaches past the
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
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
const int kClasses[] = {Physics2DSettings::kClassID, PhysicsMaterial2D::kClassID, Rigidbody2D::kClassID,
                        BoxCollider2D::kClassID,     CircleCollider2D::kClassID,  EdgeCollider2D::kClassID,
                        PolygonCollider2D::kClassID, DistanceJoint2D::kClassID,   SpringJoint2D::kClassID,
                        HingeJoint2D::kClassID,      SliderJoint2D::kClassID};
const char* const kJoints[] = {"DistanceJoint2D", "SpringJoint2D", "HingeJoint2D", "SliderJoint2D"};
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
    else if (PolygonCollider2D* polygon = dynamic_cast<PolygonCollider2D*>(object))
    {
        polygon->CreatePrimitive(6, Vector2f(1.0f, 0.5f), Vector2f(0.25f, 0.0f));
        polygon->GetPolygon().SetPathCount(2);
        polygon->GetPolygon().SetPath(1, {Vector2f(-0.2f, -0.1f), Vector2f(0.2f, -0.1f), Vector2f(0.0f, 0.2f)});
    }
    else if (Joint2D* joint = dynamic_cast<Joint2D*>(object))
    {
        joint->SetAnchor(Vector2f(0.5f, 0.25f));
        joint->SetConnectedAnchor(Vector2f(-0.5f, 1.0f));
        if (SpringJoint2D* spring = dynamic_cast<SpringJoint2D*>(object))
            spring->SetFrequency(3.0f);
        else if (DistanceJoint2D* rope = dynamic_cast<DistanceJoint2D*>(object))
            rope->SetDistance(2.0f);
        else if (HingeJoint2D* hinge = dynamic_cast<HingeJoint2D*>(object))
            hinge->SetLimits({30.0f, -45.0f});
        else if (SliderJoint2D* slider = dynamic_cast<SliderJoint2D*>(object))
        {
            slider->SetAngle(45.0f);
            slider->SetMotor({90.0f, 50.0f});
        }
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

// Setting the motor and the limits switches them on: the stored switches come last.
template <class Joint>
void ApplyMotorAndLimits(const Joint& stored, Joint& live)
{
    live.SetMotor(stored.GetMotor());
    live.SetLimits(stored.GetLimits());
    live.SetUseMotor(stored.GetUseMotor());
    live.SetUseLimits(stored.GetUseLimits());
}

// A joint read reaches the live one of its class through the setters.
void ApplyJoint(Joint2D& stored, Joint2D& live)
{
    live.SetCollideConnected(stored.GetCollideConnected());
    live.SetAnchor(stored.GetAnchor());
    live.SetConnectedAnchor(stored.GetConnectedAnchor());
    if (DistanceJoint2D* rope = dynamic_cast<DistanceJoint2D*>(&stored))
        static_cast<DistanceJoint2D&>(live).SetDistance(rope->GetDistance());
    else if (SpringJoint2D* spring = dynamic_cast<SpringJoint2D*>(&stored))
    {
        SpringJoint2D& liveSpring = static_cast<SpringJoint2D&>(live);
        liveSpring.SetDistance(spring->GetDistance());
        liveSpring.SetFrequency(spring->GetFrequency());
        liveSpring.SetDampingRatio(spring->GetDampingRatio());
    }
    else if (HingeJoint2D* hinge = dynamic_cast<HingeJoint2D*>(&stored))
        ApplyMotorAndLimits(*hinge, static_cast<HingeJoint2D&>(live));
    else if (SliderJoint2D* slider = dynamic_cast<SliderJoint2D*>(&stored))
    {
        static_cast<SliderJoint2D&>(live).SetAngle(slider->GetAngle());
        ApplyMotorAndLimits(*slider, static_cast<SliderJoint2D&>(live));
    }
}

void ApplyBody(const Rigidbody2D& stored, Rigidbody2D& body)
{
    body.SetMass(stored.GetMass());
    body.SetDrag(stored.GetDrag());
    body.SetAngularDrag(stored.GetAngularDrag());
    body.SetGravityScale(stored.GetGravityScale());
    body.SetIsKinematic(stored.GetIsKinematic());
    body.SetFixedAngle(stored.GetFixedAngle());
    body.SetInterpolation(stored.GetInterpolation());
    body.SetSleepMode(stored.GetSleepMode());
    body.SetCollisionDetectionMode(stored.GetCollisionDetectionMode());
}

// What was read reaches the live objects through their own setters; a body read damages both.
void Apply(Object& read, Rigidbody2D& body, Rigidbody2D& partner, Collider2D& collider, Joint2D& joint)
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
        ApplyBody(*stored, body);
        ApplyBody(*stored, partner);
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
    else if (PolygonCollider2D* polygon = dynamic_cast<PolygonCollider2D*>(&read))
    {
        if (PolygonCollider2D* live = dynamic_cast<PolygonCollider2D*>(&collider))
        {
            live->GetPolygon() = polygon->GetPolygon();
            live->RecreateShapes(nullptr);
        }
    }
    else if (Joint2D* stored = dynamic_cast<Joint2D*>(&read))
    {
        if (stored->GetClassID() == joint.GetClassID())
            ApplyJoint(*stored, joint);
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

    // The collider and joint kinds follow the input; the bodies stand where the bytes place them.
    static const char* const kColliders[] = {"BoxCollider2D", "CircleCollider2D", "EdgeCollider2D",
                                             "PolygonCollider2D"};
    const uint8_t kinds = size > 22 ? data[22] : 0;
    const char* jointClass = dynamic_cast<Joint2D*>(read) ? ClassRegistry::ClassIdToName(read->GetClassID())
                                                          : kJoints[kinds % 4];
    Orvun::GameObject* partnerObject =
        Orvun::CreateGameObject("Partner", "Transform", "Rigidbody2D", "CircleCollider2D", nullptr);
    partnerObject->GetTransform()->SetPosition(Vector3f(FloatAt(data, size, 23), FloatAt(data, size, 27), 0.0f));
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Body", "Transform", "Rigidbody2D",
                                                            kColliders[(data[0] >> 5) % 4], jointClass, nullptr);
    Transform& transform = *gameObject->GetTransform();
    transform.SetPosition(Vector3f(FloatAt(data, size, 2), FloatAt(data, size, 6), 0.0f));
    transform.SetLocalScale(Vector3f(1.0f, (data[0] & 4) ? FloatAt(data, size, 10) : 1.0f, 1.0f));
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(gameObject->GetComponent(Rigidbody2D::kClassID));
    Rigidbody2D& partner = *static_cast<Rigidbody2D*>(partnerObject->GetComponent(Rigidbody2D::kClassID));
    Collider2D& collider = *static_cast<Collider2D*>(gameObject->GetComponent(Collider2D::kClassID));
    Joint2D& joint = *static_cast<Joint2D*>(gameObject->GetComponent(Joint2D::kClassID));
    // Joined to the partner, to the ground, or to its own body (refused with a warning).
    const int target = (kinds >> 2) % 3;
    joint.SetConnectedBody(target == 0 ? PPtr<Rigidbody2D>(&partner)
                                       : target == 1 ? PPtr<Rigidbody2D>() : PPtr<Rigidbody2D>(&body));
    Apply(*read, body, partner, collider, joint);
    body.SetVelocity(Vector2f(FloatAt(data, size, 14), 0.0f));
    body.SetAngularVelocity(FloatAt(data, size, 18));
    Physics2DManager* manager = GetPhysics2DManager();
    for (int step = 0; step < 60; ++step)
        manager->FixedUpdate();
    manager->Interpolate();
    // The partner goes first half the time: the joint must lose its library joint with the body.
    if (kinds & 32)
        Orvun::DestroyObjectWithChecks(partnerObject);
    Orvun::DestroyObjectWithChecks(gameObject);
    if (!(kinds & 32))
        Orvun::DestroyObjectWithChecks(partnerObject);
    DestroyObjectLocked(read);
    s_Settings->ResetDefaults();
    s_Settings->SetGravity(Vector2f(0.0f, -9.81f));
    return 0;
}
