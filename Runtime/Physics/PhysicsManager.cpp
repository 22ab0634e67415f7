/*
 * Owns the physics kit and its scenes, steps them, and carries the results back to the game. A
 * fixed step simulates, writes the moved poses to the transforms and then sends the trigger,
 * contact and joint messages that the report objects queued; between steps, Interpolate blends
 * poses for display. Cloth lives in separate scenes that are stepped as jobs between
 * BeginClothJobs and EndClothJobs. The kit, the scenes and the queues are file-level state shared
 * by the static and member functions, so the code checks for a missing kit or scene before using
 * it. InitializePhysics has to run before a manager is constructed, and CleanupPhysics undoes it.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Jobs/UsableProcessors.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LayerCollisionMatrix.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsKitCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

namespace
{
// The kit is given the addresses of these two objects, so they have to outlive it; static storage
// ensures that.
NovodexAllocator s_Allocator;
ErrorStream s_ErrorStream;
// Null until InitializePhysics succeeds and again after CleanupPhysics. This is the test for
// whether there is a kit at all.
NxPhysicsSDK* s_SDK = nullptr;
NxScene* s_Scene = nullptr;
// Created once and kept when the main scene is rebuilt.
NxScene* s_InactiveScene = nullptr;
// A null slot has no scene yet. AcquireClothScene fills slots on demand and BeginClothJobs empties
// those without cloths.
std::vector<NxScene*> s_ClothSlots;
PhysXRaycast* s_Raycast = nullptr;
PhysicsModule* s_Module = nullptr;
// The scene's report objects hold references to these three queues. Being static, the queues stay
// in place when the scene and its report objects are replaced.
std::vector<TriggerRecord> s_TriggerQueue;
std::vector<ContactRecord> s_ContactQueue;
std::vector<BrokenJointRecord> s_JointBreakQueue;
// Whether a script's call this session found no physics manager.
bool s_SaidNoManager = false;

constexpr int kColliderClassID = ClassID::Collider;
constexpr uint32_t kAllLayers = 0xffffffffu;
// The supported-message bit of a component that follows its body's velocity.
constexpr uint32_t kVelocityChangeMessages = 0x20;
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

uint32_t FloatBits(float value)
{
    // Copying the bytes gives the float's bit pattern, where a cast would convert the value: 1.0f
    // becomes 0x3F800000, not 1.
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

NxSceneDesc PhysicsSceneDesc()
{
    // The description is filled by word position; words not set below stay 0. Float settings have
    // to go in as bit patterns.
    uint32_t words[NxSceneDesc::kWordCount] = {};
    words[11] = FloatBits(1.0f / 60.0f);  // maximum time step
    words[12] = 8;                        // maximum sub-steps
    words[19] = 64;
    words[22] = words[26] = words[29] = 2;
    words[32] = 5;
    words[33] = 4;
    words[35] = 100;
    words[41] = FloatBits(-0.2f);
    words[43] = 32;
    NxSceneDesc desc;
    NxSceneDesc::FromWords(words, desc);
    return desc;
}

NxScene* CreateStandardScene()
{
    NxScene* scene = s_SDK->createScene(PhysicsSceneDesc());
    if (!scene)
        return nullptr;
    scene->setGravity(NxVec3{kDefaultGravity.x, kDefaultGravity.y, kDefaultGravity.z});
    // Replaces the maximum time step of 1/60 from the description with 1.0 and keeps the eight
    // sub-steps. The inactive scene does not pass through here, so it keeps the description's
    // timing.
    scene->setTiming(1.0f, 8, 1);
    return scene;
}

typedef std::vector<std::pair<PhysicMaterial*, NxMaterialDesc>> SavedMaterials;

// Before the physics scene goes, which frees its kit materials: every live physics material's kit
// material, saved and released, so that none keeps a pointer into the freed scene.
SavedMaterials SaveAndReleaseMaterials()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(PhysicMaterial::kClassID, &objects, false);
    SavedMaterials saved;
    for (Object* object : objects)
    {
        PhysicMaterial& material = static_cast<PhysicMaterial&>(*object);
        NxMaterialDesc desc;
        // Materials without a kit material are left out, so the rebuild does not create one for
        // them. The list holds plain pointers and is meant to be used before any material can be
        // destroyed.
        if (material.SaveAndReleaseKitMaterial(desc))
            saved.emplace_back(&material, desc);
    }
    return saved;
}

void ReleaseClothScenes()
{
    for (NxScene*& slot : s_ClothSlots)
        if (slot)
        {
            // Their components let go of the kit cloths first: none keeps one of a freed scene.
            while (slot->getNbCloths() > 0)
            {
                // The first cloth is taken each time because releasing shortens the list. The loop
                // ends only if the owner's ReleaseCloth really removes its cloth from the scene.
                NxCloth& cloth = *slot->getCloths()[0];
                if (Cloth* owner = static_cast<Cloth*>(cloth.userData()))
                    owner->ReleaseCloth();
                else
                    slot->releaseCloth(cloth);
            }
            s_SDK->releaseScene(*slot);
            slot = nullptr;
        }
}

void CreatePhysicsScene()
{
    const NxSceneDesc desc = PhysicsSceneDesc();
    if (!s_InactiveScene)
        s_InactiveScene = s_SDK->createScene(desc);
    s_Scene = CreateStandardScene();
    if (!s_Scene)
        return;
    // The assign below overwrites the slots, so scenes still in them have to be released first or
    // they would be lost.
    ReleaseClothScenes();
    s_ClothSlots.assign(PhysicsManager::ClothSlotCount(UsableProcessorCount()), nullptr);
    // Contact reports by actor group: 0 nothing, 1 start and end of touch, 2 also continued touch.
    const uint32_t reports[3] = {0, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch,
                                 kNxNotifyOnStartTouch | kNxNotifyOnEndTouch | kNxNotifyOnTouch};
    // The flags of both groups are joined, so one interested side is enough: group 0 against group
    // 2 reports start, end and continued touch, while 0 against 0 reports nothing.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            s_Scene->setActorGroupPairFlags(i, j, reports[i] | reports[j]);
    // This holds until ApplyLayerCollisionMatrix sets every layer pair, 3 with 3 included, from
    // the stored matrix.
    s_Scene->setGroupCollisionFlag(3, 3, false);
    NxMaterialDesc frictionless;
    // Both materials are created before any asset's kit material is put into the new scene, so
    // their indices come out the same each time. Creating an asset's material earlier would shift
    // them.
    s_Scene->createMaterial(frictionless);
    frictionless.flags = 0x10;
    s_Scene->createMaterial(frictionless);  // the wheels' material
}


void RunFixedStep()
{
    // These callbacks look the manager up at each call, so the player loop can run while there is
    // none.
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->FixedUpdate();
}
void RunInterpolation()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->Interpolate();
}
void RunPausedUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->PausedUpdate();
}
void RunClothUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
    {
        manager->BeginClothJobs();
        manager->EndClothJobs();
    }
}
void RunPoseSync()
{
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->SyncSimulatedPoses();
}

// The kit-held settings as stored: how each maps to its kit parameter, and the value stored when
// there is no kit to ask.
enum KitSettingKind
{
    kPlain,
    kSquared,
    kNegated,
};
// Each entry ties a stored field to one kit parameter. KitParameterValue converts towards the kit
// and KitSettingValue back, and the two have to stay inverse to each other.
struct KitSetting
{
    const char* name;
    int parameter;
    int kind;
    float withoutKit;
};
const KitSetting kKitSettings[] = {
    {"m_BounceThreshold", kNxBounceThreshold, kNegated, 2.0f},
    {"m_SleepVelocity", kNxSleepLinearVelocitySquared, kSquared, 0.15f},
    {"m_SleepAngularVelocity", kNxSleepAngularVelocitySquared, kSquared, 0.14f},
    {"m_MaxAngularVelocity", kNxMaxAngularVelocity, kPlain, 7.0f},
    {"m_MinPenetrationForPenalty", kNxSkinWidth, kPlain, 0.01f},
};

float KitParameterValue(const KitSetting& setting, float value)
{
    // A sleep velocity of 0.15 goes to the kit as 0.0225, and a bounce threshold of 2 as -2.
    return setting.kind == kSquared ? value * value : setting.kind == kNegated ? -value : value;
}

const KitSetting* FindKitSetting(int parameter)
{
    for (const KitSetting& setting : kKitSettings)
        if (setting.parameter == parameter)
            return &setting;
    return nullptr;
}

float KitSettingValue(const KitSetting& setting)
{
    if (!s_SDK)
        return setting.withoutKit;
    const float parameter = s_SDK->getParameter(setting.parameter);
    switch (setting.kind)
    {
    case kSquared:
        // The root loses the sign: a sleep velocity set to -0.15 is kept as 0.0225 and reads back
        // as 0.15.
        return std::sqrt(parameter);
    case kNegated:
        return -parameter;
    }
    return parameter;
}
}  // namespace

PhysicsManager::PhysicsManager(MemoryLabel label) : Super(label), m_LayerCollisionMatrix(kLayerCount, kAllLayers)
{
    // The list is gathered once, so the collider classes have to be registered before a manager is
    // constructed. SetColliderTransformMessages walks it several times a frame.
    ClassRegistry::FindAllDerivedClasses(kColliderClassID, m_ColliderClasses, true);
    if (!s_SDK)
        return;
    s_SDK->setParameter(kNxSkinWidth, 0.01f);
    s_SDK->setParameter(kNxContinuousCollision, 1.0f);
    s_SDK->setParameter(kNxContinuousEpsilon, 0.01f);
    ApplyDefaultMaterial();
    // The report objects belong to the scene and not to the manager. InstallReports removes
    // earlier ones first, so constructing another manager does not leak them.
    InstallReports();
}

// The lists unlink their nodes themselves.
PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::ResetDefaults()
{
    Super::ResetDefaults();
    if (!s_SDK)
        return;
    m_Gravity = kDefaultGravity;
    BringMatrixToLayerCount();
    m_SolverIterationCount = 6;
    s_SDK->setParameter(kNxSkinWidth, 0.01f);
}

void PhysicsManager::BringMatrixToLayerCount()
{
    // Growing adds rows with every bit set and shrinking cuts from the end: with 32 layers, 20
    // rows gain 12 that collide with everything, and 40 rows lose the last 8. Existing rows are
    // kept.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void PhysicsManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (!s_SDK || !s_Scene)
        return;
    // The scene does not survive RecreateSceneIfEmpty, so everything the manager stores for it is
    // applied again here, and that function calls OnLoaded for this purpose.
    s_Scene->setGravity(NxVec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    ApplyLayerCollisionMatrix();
    // Only the manager in the global slot may write the shared default material; another instance
    // being loaded would overwrite it.
    if (GetGameManagerIfExists(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    if (!s_Scene)
        return;
    // A pair's flag counts for both orders, so j starts at i and each pair is set once, including
    // a layer with itself.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            s_Scene->setGroupCollisionFlag(static_cast<uint16_t>(i), static_cast<uint16_t>(j),
                                           LayersCollide(m_LayerCollisionMatrix, i, j));
}

// Kit material 0 takes the default material asset's values, or the standard ones without it.
void PhysicsManager::ApplyDefaultMaterial()
{
    if (!s_Scene)
        return;
    NxMaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    // A missing object, or one of another type, gives null and leaves the standard values. An
    // asset that gets its kit material later calls back here through RefreshDefaultMaterial, so
    // the manager and the asset may load in either order.
    PhysicMaterial* material = dynamic_cast<PhysicMaterial*>(Object::IDToPointer(m_DefaultMaterial.GetInstanceID()));
    if (material && material->GetKitMaterial())
        material->GetKitMaterial()->saveToDesc(desc);
    s_Scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicsManager::AddToDepthBucket(int depth, PhysicsBodyNode& node)
{
    // The last bucket takes everything at its depth or deeper, so the order among bodies nested
    // further down is only their order of arrival.
    if (depth >= kDepthBucketCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    depth = std::max(depth, 0);
    // The depth fills the top six bits and the arrival number the rest, so depth decides first.
    // Arrival 9 at depth 0 still sorts before arrival 5 at depth 1. WriteBackPoses relies on this
    // to place parents before children.
    node.writeBackOrder = uint64_t(depth) << 58 | m_DepthBucketArrivals++;
    m_DepthBuckets[depth].PushBack(node.depthNode);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Setting the same gravity again leaves sleeping bodies asleep.
    if (gravity == m_Gravity)
        return;
    // The value is kept even without a scene; OnLoaded hands it over once there is one.
    m_Gravity = gravity;
    if (!s_Scene)
        return;
    s_Scene->setGravity(ToKit(gravity));
    // A sleeping body is not simulated, so it would hang where it is under the new gravity until
    // something else woke it.
    WakeAllBodies();
}

void PhysicsManager::WakeAllBodies()
{
    if (!s_Scene)
        return;
    NxActor** actors = s_Scene->getActors();
    for (uint32_t i = 0; i < s_Scene->getNbActors(); ++i)
        if (actors[i]->isDynamic())
            actors[i]->wakeUp(0.4f);
}

float PhysicsManager::GetKitHeldSetting(int parameter)
{
    const KitSetting* setting = FindKitSetting(parameter);
    return setting ? KitSettingValue(*setting) : 0.0f;
}

void PhysicsManager::SetKitHeldSetting(int parameter, float value)
{
    const KitSetting* setting = FindKitSetting(parameter);
    // Unknown parameters, and calls without a kit, change nothing; the matching getter answers 0
    // for an unknown one.
    if (setting && s_SDK)
        s_SDK->setParameter(parameter, KitParameterValue(*setting, value));
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // With a kit, 0 becomes 1 and 250 becomes 100. Without one the count is kept as given.
    m_SolverIterationCount = s_SDK ? std::min(std::max(count, 1), 100) : count;
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    NxShape* first = a.GetShape();
    NxShape* second = b.GetShape();
    if (!first || !second || !s_Scene)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    // The scene keeps the flag for this pair of shapes and the manager stores nothing, so it is
    // not part of what OnLoaded applies again. Passing false clears the pair's flags.
    s_Scene->setShapePairFlags(*first, *second, ignore ? kNxShapePairIgnore : 0u);
}

namespace
{
bool CheckLayers(int layer1, int layer2)
{
    if (layer1 >= 0 && layer1 < PhysicsManager::kLayerCount && layer2 >= 0 && layer2 < PhysicsManager::kLayerCount)
        return true;
    ErrorString(FormatString("layer numbers must be between 0 and %d", PhysicsManager::kLayerCount));
    return false;
}
}  // namespace

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!CheckLayers(layer1, layer2))
        return;
    // The kit's flag says that two groups collide, the opposite of ignore. Both the scene and the
    // matrix are updated, so a later ApplyLayerCollisionMatrix does not undo the change.
    if (s_Scene)
        s_Scene->setGroupCollisionFlag(static_cast<uint16_t>(layer1), static_cast<uint16_t>(layer2), !ignore);
    SetLayersCollide(m_LayerCollisionMatrix, layer1, layer2, !ignore);
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!CheckLayers(layer1, layer2))
        return false;
    // While there is a scene its own flag is the answer; the matrix stands in when there is none.
    if (!s_Scene)
        return !LayersCollide(m_LayerCollisionMatrix, layer1, layer2);
    return !s_Scene->getGroupCollisionFlag(static_cast<uint16_t>(layer1), static_cast<uint16_t>(layer2));
}

// With the registry's bits cleared a write-back does not even reach the colliders' handlers; the
// handlers read the switch too.
void PhysicsManager::SetColliderTransformMessages(bool enabled)
{
    if (MessageRegistry* registry = GetMessageRegistry())
        for (int classID : m_ColliderClasses)
            registry->SetSupported(classID, kOnTransformChangedMessage.messageID, enabled);
    m_ColliderTransformMessages = enabled;
}

void PhysicsManager::FixedUpdate()
{
    if (!s_SDK || !s_Scene)
        return;
    for (ListNode<PhysicsBodyNode>* n = m_InterpolationList.First(); n; n = m_InterpolationList.Next(*n))
    {
        PhysicsBodyNode& node = *n->GetOwner();
        // A body told to skip interpolation does so until the next fixed step, which gives it a
        // fresh previous pose.
        node.skipInterpolation = false;
        if (node.interpolation == PhysicsBodyNode::kInterpolate && node.actor)
        {
            // The pose has to be read before the scene is stepped: it is the starting point
            // Interpolate blends from. Extrapolated bodies need none.
            const NxPose pose = node.actor->getGlobalPose();
            node.previousPosition = FromKit(pose.position);
            node.previousRotation = FromKit(pose.rotation);
        }
    }
    if (s_InactiveScene)
        s_InactiveScene->flushCaches();
    s_Scene->simulate(GetTimeManager().GetFixedDeltaTime());
    s_Scene->flushStream();
    s_Scene->fetchResults(1, true);
    // The poses come from the kit, so colliders must not hand them back to it as if they had been
    // moved by the game.
    SetColliderTransformMessages(false);
    WriteBackPoses();
    SetColliderTransformMessages(true);
    // Handlers run after the collider messages are on again, so a transform moved by a script does
    // reach the colliders.
    DispatchReports();
}

void PhysicsManager::WriteBackPoses()
{
    // The kit lists the awake bodies with their poses in one array, so bodies at rest cost nothing
    // here. They are written in the depth buckets' order: a parent before its children, whose
    // world poses would otherwise be dragged along after they were set.
    uint32_t activeCount = 0;
    const NxActiveTransform* active = s_Scene->getActiveTransforms(activeCount);
    // Clearing keeps the capacity, so steps after the first rarely allocate.
    m_WriteBacks.clear();
    for (uint32_t i = 0; i < activeCount; ++i)
    {
        // A body actor's user data is its Rigidbody; other actors have none.
        if (!active[i].userData)
            continue;
        // The user data was stored as a PhysicsBody pointer, so it has to be cast to that type
        // first. Going straight from void* to Rigidbody could give a wrong address.
        const PhysicsBodyNode& node =
            static_cast<const Rigidbody*>(static_cast<PhysicsBody*>(active[i].userData))->GetNode();
        // Bodies whose transform leads, whose actor has been replaced, or that are in no depth
        // bucket and so have no current order, are left alone.
        if (node.actor == active[i].actor && node.transform && !node.transformLeads && node.depthNode.IsInList())
            m_WriteBacks.push_back(WriteBack{node.writeBackOrder, &node, active[i].actor2World, active[i].kinematic});
    }
    const auto byOrder = [](const WriteBack& a, const WriteBack& b) { return a.order < b.order; };
    // The check spares the sort when the kit's order already fits. The orders differ by their
    // arrival numbers, so it does not matter that std::sort is not stable.
    if (!std::is_sorted(m_WriteBacks.begin(), m_WriteBacks.end(), byOrder))
        std::sort(m_WriteBacks.begin(), m_WriteBacks.end(), byOrder);

    // A dynamic body written back is awake, and its own Rigidbody ignores the pose it is given
    // back; only bodies below it (a sleeping one follows its parent) need the message. So the
    // class is paused while a transform without children is written, which saves a dispatch
    // for nearly every body.
    MessageRegistry* registry = GetMessageRegistry();
    const int message = kOnTransformChangedMessage.messageID;
    bool paused = false;
    for (const WriteBack& writeBack : m_WriteBacks)
    {
        const PhysicsBodyNode& node = *writeBack.node;
        const bool pause = node.transform->GetChildrenCount() == 0 && !writeBack.kinematic;
        // The registry is touched only when the state changes. Three dynamic bodies in a row
        // without children cost two calls: one before the first and one after the loop.
        if (registry && pause != paused)
        {
            registry->SetSupported(Rigidbody::kClassID, message, !pause);
            paused = pause;
        }
        node.transform->SetPositionAndRotation(FromKit(writeBack.pose.position), FromKit(writeBack.pose.rotation));
        Orvun::GameObject* gameObject = node.transform->GetGameObject();
        if (gameObject && (gameObject->GetSupportedMessages() & kVelocityChangeMessages))
        {
            // The message carries the address of this local, so receivers have to read it during
            // the call.
            Vector3f velocity = FromKit(node.actor->getLinearVelocity());
            MessageData data = MessageData::FromObject(kMessageVelocityChangeParameter, &velocity);
            gameObject->SendMessage(kOnDidVelocityChangeMessage, data);
        }
    }
    // If the last body written left the class paused, it has to be switched on again or rigid
    // bodies would stop hearing about moves.
    if (registry && paused)
        registry->SetSupported(Rigidbody::kClassID, message, true);
}

float PhysicsManager::InterpolationFactor(double time, double fixedTime, float fixedDeltaTime)
{
    // The share of the current fixed step that has passed: at time 1.03 with a fixed time of 1.02
    // and a step of 0.02 it is 0.5. Times outside the step are held to 0 or 1.
    const float t = static_cast<float>(time - fixedTime) / fixedDeltaTime;
    return std::min(std::max(t, 0.0f), 1.0f);
}

Quaternionf PhysicsManager::ExtrapolationRotation(const Vector3f& omega, float elapsed)
{
    const float length = Magnitude(omega);
    // Too little spin gives no usable axis and would divide by almost 0. The negated test sends
    // NaN to the identity as well.
    if (!(length > 1e-5f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // A quaternion holds half the angle. With omega (0, 2, 0) and 0.01 seconds, half is 0.01 and
    // the result is about (0, 0.01, 0, 1), a turn of 0.02 radians about y.
    const float half = length * elapsed * 0.5f;
    const float s = std::sin(half) / length;
    const Quaternionf q(omega.x * s, omega.y * s, omega.z * s, std::cos(half));
    const float qLength = Magnitude(q);
    if (qLength < 1e-5f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return q / qLength;
}

void PhysicsManager::Interpolate()
{
    if (!s_SDK)
        return;
    // Blended poses are for display. With both switches off, the colliders and bodies do not take
    // them for moves made by the game.
    SetColliderTransformMessages(false);
    m_BodyTransformMessages = false;
    const TimeManager& time = GetTimeManager();
    const float t = InterpolationFactor(time.GetCurTime(), time.GetFixedTime(), time.GetFixedDeltaTime());
    // Unlike the factor above, this is in seconds and is not held to one fixed step.
    const float elapsed = static_cast<float>(time.GetCurTime() - time.GetFixedTime());
    for (ListNode<PhysicsBodyNode>* n = m_InterpolationList.First(); n; n = m_InterpolationList.Next(*n))
    {
        PhysicsBodyNode& node = *n->GetOwner();
        // A sleeping body already has its final pose from the write-back.
        if (node.skipInterpolation || !node.actor || !node.transform || node.actor->isSleeping())
            continue;
        const NxPose pose = node.actor->getGlobalPose();
        const Vector3f current = FromKit(pose.position);
        const Quaternionf rotation = FromKit(pose.rotation);
        // Interpolation runs between the last two simulated poses, so the display trails by up to
        // a step: from x = 1 to x = 2 at t = 0.25 it shows 1.25. Extrapolation runs ahead instead:
        // at 3 units a second, 0.01 seconds after the step adds 0.03.
        if (node.interpolation == PhysicsBodyNode::kInterpolate)
            node.transform->SetPositionAndRotation(node.previousPosition * (1.0f - t) + current * t,
                                                   SlerpQuaternion(node.previousRotation, rotation, t));
        else if (node.interpolation == PhysicsBodyNode::kExtrapolate)
            node.transform->SetPositionAndRotation(
                current + FromKit(node.actor->getLinearVelocity()) * elapsed,
                ExtrapolationRotation(FromKit(node.actor->getAngularVelocity()), elapsed) * rotation);
    }
    m_BodyTransformMessages = true;
    SetColliderTransformMessages(true);
}

void PhysicsManager::SyncSimulatedPoses()
{
    if (!s_SDK)
        return;
    // The buckets are walked from the shallowest, so a parent is placed before its children and
    // does not drag them off the poses just set.
    for (List<PhysicsBodyNode>& bucket : m_DepthBuckets)
        for (ListNode<PhysicsBodyNode>* n = bucket.First(); n; n = bucket.Next(*n))
        {
            PhysicsBodyNode& node = *n->GetOwner();
            if (!node.actor || !node.transform || node.actor->isSleeping())
                continue;
            const NxPose pose = node.actor->getGlobalPose();
            // Puts the kit's exact pose back in place of the blended one. Nobody is notified,
            // since the simulation already holds this pose.
            node.transform->SetPositionAndRotationWithoutNotify(FromKit(pose.position), FromKit(pose.rotation));
        }
}

void PhysicsManager::PausedUpdate()
{
    if (!s_SDK || !s_Scene)
        return;
    // A step of no length moves nothing but still lets the kit produce reports, which are sent as
    // usual. No poses are written back.
    s_Scene->simulate(0.0f);
    s_Scene->flushCaches();
    s_Scene->flushStream();
    s_Scene->fetchResults(1, true);
    DispatchReports();
}

void PhysicsManager::InstallReports()
{
    if (!s_Scene)
        return;
    // The scene holds plain pointers, so installing over existing report objects without this
    // would leak them.
    RemoveReports();
    s_Scene->setUserTriggerReport(new TriggerMessage(s_TriggerQueue));
    s_Scene->setUserContactReport(new ContactMessage(s_ContactQueue));
    s_Scene->setUserNotify(new BrokenJointMessage(s_JointBreakQueue));
}

void PhysicsManager::RemoveReports()
{
    if (!s_Scene)
        return;
    NxUserTriggerReport* trigger = s_Scene->getUserTriggerReport();
    // The scene lets go of each object before it is deleted, so it never holds a dangling pointer.
    // A null object is fine to delete.
    s_Scene->setUserTriggerReport(nullptr);
    delete trigger;
    NxUserContactReport* contact = s_Scene->getUserContactReport();
    s_Scene->setUserContactReport(nullptr);
    delete contact;
    NxUserNotify* notify = s_Scene->getUserNotify();
    s_Scene->setUserNotify(nullptr);
    delete notify;
}

namespace
{
const MessageIdentifier& TriggerMessageFor(int32_t status)
{
    // 1 is enter and 2 is exit; every other status counts as stay.
    return status == 1 ? kOnTriggerEnterMessage : status == 2 ? kOnTriggerExitMessage : kOnTriggerStayMessage;
}

void SendColliderMessage(Orvun::Component& receiver, const MessageIdentifier& message, Collider& other)
{
    MessageData data = MessageData::FromObject(ClassID::Collider, &other);
    receiver.SendMessage(message, data);
}

// The receiver of a collider's side: its attached rigid body, else the collider itself.
Orvun::Component& BodyOrCollider(Collider& collider)
{
    PhysicsBody* body = collider.GetAttachedRigidbody();
    return body ? body->GetBodyComponent() : collider;
}

// Immediate destruction stays refused while the handlers run, whatever they do.
class ImmediateDestroyRefusal
{
public:
    ImmediateDestroyRefusal() : m_Before(GetDisableImmediateDestroy()) { SetDisableImmediateDestroy(true); }
    // The earlier value is put back, not plain false, so a refusal that was already in force stays
    // in force.
    ~ImmediateDestroyRefusal() { SetDisableImmediateDestroy(m_Before); }

private:
    bool m_Before;
};
}  // namespace

void PhysicsManager::DispatchReports()
{
    ImmediateDestroyRefusal refusal;
    DispatchTriggers();
    DispatchContacts();
    DispatchJointBreaks();
}

// A party gone since the fetch (destroyed by an earlier handler) is skipped; with the other
// collider gone there is nothing to pass, so only messages with both parties are sent.
void PhysicsManager::DispatchTriggers()
{
    std::vector<TriggerRecord> queue;
    // Taking the records out first leaves the shared queue free for new ones while handlers run.
    // Those wait for the next dispatch and cannot disturb this loop.
    queue.swap(s_TriggerQueue);
    for (const TriggerRecord& record : queue)
    {
        const MessageIdentifier& message = TriggerMessageFor(record.status);
        const PPtr<Collider> a(record.triggerCollider);
        const PPtr<Collider> b(record.otherCollider);
        // The references are resolved again before each message because any handler may have
        // destroyed either collider.
        if (!a.Get() || !b.Get())
            continue;
        SendColliderMessage(*a.Get(), message, *b.Get());
        if (!a.Get() || !b.Get())
            continue;
        Orvun::Component& rb = BodyOrCollider(*b.Get());
        SendColliderMessage(rb, message, *a.Get());
        if (!a.Get() || !b.Get())
            continue;
        // When the collider and its body are on different game objects, the body's message above
        // did not go to the collider's own object, so a trigger gets one of its own. On the same
        // object this would be a duplicate.
        if (b->GetGameObject() != BodyOrCollider(*b.Get()).GetGameObject() && b->GetIsTrigger())
            SendColliderMessage(*b.Get(), message, *a.Get());
        if (!a.Get() || !b.Get())
            continue;
        Orvun::Component& ra = BodyOrCollider(*a.Get());
        // The trigger's own body hears of it only when it is on another game object: a trigger on
        // a child of a moving body sends to both, one beside its body sends once.
        if (ra.GetGameObject() != a->GetGameObject())
            SendColliderMessage(ra, message, *b.Get());
    }
}

void PhysicsManager::DispatchContacts()
{
    std::vector<ContactRecord> queue;
    queue.swap(s_ContactQueue);
    const MessageIdentifier* messages[3] = {&kOnCollisionEnterMessage, &kOnCollisionExitMessage,
                                            &kOnCollisionStayMessage};
    const uint32_t bits[3] = {kNxNotifyOnStartTouch, kNxNotifyOnEndTouch, kNxNotifyOnTouch};
    for (ContactRecord& record : queue)
        for (int e = 0; e < 3; ++e)
        {
            // One record can hold several events. They go out as enter, exit, then stay, each to
            // both sides before the next.
            if (!(record.events & bits[e]))
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // Set before each send, so that the receiver reads the contact from its own side.
                record.side = side != 0;
                Orvun::Component* receiver = record.GetBody(side);
                if (!receiver)
                    receiver = record.GetCollider(side);
                if (!receiver)
                    continue;
                // The message holds the address of a record in the local queue, which is gone
                // after this function. Handlers have to take what they need during the call.
                MessageData data(kMessageCollisionParameter, reinterpret_cast<intptr_t>(&record));
                receiver->SendMessage(*messages[e], data);
            }
        }
}

void PhysicsManager::DispatchJointBreaks()
{
    std::vector<BrokenJointRecord> queue;
    queue.swap(s_JointBreakQueue);
    for (const BrokenJointRecord& record : queue)
    {
        const PPtr<Orvun::Component> joint(record.joint);
        Orvun::Component* component = joint.Get();
        if (!component)
            continue;
        Orvun::GameObject* gameObject = component->GetGameObject();
        if (gameObject && gameObject->IsActive())
        {
            MessageData data = MessageData::FromFloat(record.breakingForce);
            gameObject->SendMessage(kOnJointBreakMessage, data);
        }
        // The handlers may have destroyed the joint themselves, so it is looked up again before it
        // is destroyed here.
        component = joint.Get();
        if (!component || !component->GetGameObject())
            continue;
        // DispatchReports refuses immediate destruction for the whole dispatch. The refusal is
        // lifted for this one object and restored at once, because the next record's handlers run
        // under it.
        SetDisableImmediateDestroy(false);
        Orvun::DestroyObjectWithChecks(component);
        SetDisableImmediateDestroy(true);
    }
}

int PhysicsManager::ClothSlotCount(int processorCount)
{
    // One processor gets a single scene, 4 get 16, and from 8 upwards the count stays at 32.
    return processorCount >= 2 ? std::min(4 * processorCount, 32) : 1;
}

NxScene* PhysicsManager::AcquireClothScene()
{
    if (!s_SDK)
        return nullptr;
    NxScene* lightest = nullptr;
    uint32_t lightestLoad = 0;
    for (NxScene*& slot : s_ClothSlots)
    {
        if (!slot)
            slot = CreateStandardScene();
        // An empty or newly created scene is taken before any is shared, so cloths spread over all
        // slots first. With every slot in use and loads of 3, 1 and 2, the second is chosen. Null
        // comes back when a scene could not be created.
        if (!slot || slot->getNbCloths() == 0)
            return slot;
        // The lightest scene is the one holding the fewest cloths.
        const uint32_t load = slot->getNbCloths();
        if (!lightest || load < lightestLoad)
        {
            lightest = slot;
            lightestLoad = load;
        }
    }
    return lightest;
}

void PhysicsManager::BeginClothJobs(JobScheduler* scheduler)
{
    if (!s_SDK)
        return;
    // Earlier jobs still use m_ClothJobs and the scenes, both of which change below.
    WaitForClothJobs();
    const float delta = GetTimeManager().GetDeltaTime();
    // The first frame sets the value as it is; afterwards each frame counts for 1 percent. From
    // 0.016, one slow frame of 0.116 gives only 0.017, so a hitch does not jolt the cloth.
    m_SmoothedClothDelta = m_SmoothedClothDelta == 0.0f ? delta : 0.99f * m_SmoothedClothDelta + 0.01f * delta;
    // The cloth-linked renderers hand their cloths this frame's skin before any scene steps.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothSkinGroup, &m_ClothSkinned);
    m_ClothJobs.clear();
    m_ClothJobs.reserve(s_ClothSlots.size());
    for (NxScene*& slot : s_ClothSlots)
    {
        if (!slot)
            continue;
        // Scenes whose cloths are all gone are given back here; AcquireClothScene makes a new one
        // when it is needed.
        if (slot->getNbCloths() == 0)
        {
            s_SDK->releaseScene(*slot);
            slot = nullptr;
            continue;
        }
        // The list is complete before any job is submitted. Jobs get pointers to its entries, so
        // it must not change until WaitForClothJobs has returned.
        m_ClothJobs.push_back(ClothJob{this, slot});
    }
    if (m_ClothJobs.empty())
        return;
    m_ClothScheduler = scheduler;
    // A group of -1 means that nothing is outstanding: without a scheduler every scene is stepped
    // right here, as is a job the scheduler does not accept.
    m_ClothJobGroup = scheduler ? scheduler->BeginGroup(int(m_ClothJobs.size())) : -1;
    for (ClothJob& job : m_ClothJobs)
        if (m_ClothJobGroup < 0 || !scheduler->SubmitJob(m_ClothJobGroup, &SimulateClothScene, &job, nullptr))
            SimulateClothScene(&job);
}

int32_t PhysicsManager::SimulateClothScene(void* data)
{
    const ClothJob& job = *static_cast<const ClothJob*>(data);
    const PhysicsManager& manager = *job.manager;
    NxScene& scene = *job.scene;
    // The cloth steps by the smoothed frame delta; its accelerations are meant per fixed step.
    const float smoothed = manager.m_SmoothedClothDelta;
    // With a fixed step of 0.02 and a smoothed delta of 0.01, k is 2 and gravity of -9.81 becomes
    // -19.62, so a cloth step gains the velocity of one fixed step. A delta of 0 leaves k at 1 and
    // avoids the division.
    const float k = smoothed > 0.0f ? GetTimeManager().GetFixedDeltaTime() / smoothed : 1.0f;
    const Vector3f gravity = manager.m_Gravity * k;
    scene.setGravity(NxVec3{gravity.x, gravity.y, gravity.z});
    NxCloth** cloths = scene.getCloths();
    const uint32_t count = scene.getNbCloths();
    for (uint32_t i = 0; i < count; ++i)
    {
        const NxVec3 a = cloths[i]->getExternalAcceleration();
        cloths[i]->setExternalAcceleration(NxVec3{a.x * k, a.y * k, a.z * k});
    }
    scene.simulate(smoothed);
    scene.flushStream();
    scene.fetchResults(1, true);
    // A cloth's user data has to be a Cloth pointer or null. The dynamic cast picks out the
    // skinned ones, and the results must have been fetched before their vertices are read.
    for (uint32_t i = 0; i < count; ++i)
        if (SkinnedCloth* cloth = dynamic_cast<SkinnedCloth*>(static_cast<Cloth*>(cloths[i]->userData())))
            cloth->WriteBackSkinnedVertices();
    return 0;
}

void PhysicsManager::WaitForClothJobs()
{
    if (m_ClothJobGroup < 0)
        return;
    const int group = m_ClothJobGroup;
    // Cleared before the wait, so a second call returns at once and does not wait for a finished
    // group.
    m_ClothJobGroup = -1;
    m_ClothScheduler->WaitForGroup(group);
}

void PhysicsManager::EndClothJobs()
{
    WaitForClothJobs();
    m_ClothJobs.clear();
    // The copies are uploaded after the wait, when the jobs have written the simulated vertices.
    SkinnedMeshRenderer::UploadSkinnedClothCopies(m_ClothSkinned);
    m_ClothSkinned.clear();
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (!s_SDK || !s_Scene)
        return;
    // Freeing the scene would take any remaining actors and shapes with it under their owners'
    // feet, so it is rebuilt only when it has none.
    if (s_Scene->getNbActors() != 0 || s_Scene->getNbStaticShapes() != 0 || s_Scene->getNbDynamicShapes() != 0)
        return;
    // From here the order matters: materials, report objects and cloths let go of the old scene
    // before it is released. The new scene then gets its reports, then the saved materials, and
    // last the manager's own settings.
    const SavedMaterials materials = SaveAndReleaseMaterials();
    RemoveReports();
    ReleaseClothScenes();
    s_SDK->releaseScene(*s_Scene);
    s_Scene = nullptr;
    CreatePhysicsScene();
    InstallReports();
    for (const auto& [material, desc] : materials)
        material->CreateKitMaterial(desc);
    // Applies gravity, the layer matrix and the default material. It follows the material loop
    // because the default is copied from its asset's kit material.
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->OnLoaded(0);
}

template <class TransferFunction>
void PhysicsManager::TransferKitSettings(TransferFunction& transfer)
{
    for (const KitSetting& setting : kKitSettings)
    {
        float value = KitSettingValue(setting);
        transfer.Transfer(value, setting.name);
        // Only the kit update is skipped. Each setting is still transferred without a kit, so the
        // stored layout stays the same.
        if (!transfer.IsReading() || !s_SDK)
            continue;
        s_SDK->setParameter(setting.parameter, KitParameterValue(setting, value));
    }
}

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kMetaFlagScriptField | kMetaFlagVectorValueType);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kMetaFlagScriptField);
    TransferKitSettings(transfer);
    TRANSFER(m_SolverIterationCount);
    TRANSFER(m_RaycastsHitTriggers);
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagHidden);
    if (!transfer.IsReading())
        return;
    // Stored data gets the same range as SetSolverIterationCount, here even without a kit.
    m_SolverIterationCount = std::min(std::max(m_SolverIterationCount, 1), 100);
    // Every layer needs its row: a short matrix gets rows that collide with everything.
    if (m_LayerCollisionMatrix.size() != static_cast<size_t>(kLayerCount))
    {
        WarningString(FormatString("The layer collision matrix holds %d rows instead of 32; missing rows collide "
                                   "with every layer and extra rows are dropped",
                                   static_cast<int>(m_LayerCollisionMatrix.size())));
        BringMatrixToLayerCount();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::InitializePhysics()
{
    // A new session may report a missing manager again.
    s_SaidNoManager = false;
    RegisterFieldNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    const uint32_t words[NxPhysicsSDKDesc::kWordCount] = {65536, 256, 2048, 0, 0x80000000u, 128, 0xffffffffu};
    s_SDK = NxCreatePhysicsSDK(kNxSDKVersion, &s_Allocator, &s_ErrorStream, NxPhysicsSDKDesc::FromWords(words),
                               nullptr);
    if (!s_SDK)
        ErrorString("Couldn't load physics");
    if (!NxInitCooking(nullptr, &s_ErrorStream))
        ErrorString("Couldn't load physics ");
    // A failed start is logged and the rest still runs. The interfaces and loop callbacks are
    // installed either way, and the manager's functions do nothing without a kit.
    if (s_SDK)
    {
        s_SDK->setParameter(kNxAdaptiveForce, 0.0f);
        CreatePhysicsScene();
        // The scene has to exist before the character controllers' manager is made.
        CharacterController::CreateControllerManager();
    }
    s_Raycast = new PhysXRaycast();
    SetRaycastInterface(s_Raycast);
    s_Module = new PhysicsModule();
    SetPhysicsInterface(s_Module);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop[kPhysicsFixedStep] = &RunFixedStep;
    loop[kPhysicsInterpolation] = &RunInterpolation;
    loop[kPhysicsZeroTimeStep] = &RunPausedUpdate;
    loop[kPhysicsCloth] = &RunClothUpdate;
    loop[kPhysicsResetInterpolation] = &RunPoseSync;
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Register(&PhysicsManager::RecreateSceneIfEmpty);
}

void PhysicsManager::CleanupPhysics()
{
    // The interface is cleared before the object is deleted, so no caller can pick up a dangling
    // pointer. The module below follows the same order.
    SetRaycastInterface(nullptr);
    delete s_Raycast;
    s_Raycast = nullptr;
    SetPhysicsInterface(nullptr);
    delete s_Module;
    s_Module = nullptr;
    GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Unregister(&PhysicsManager::RecreateSceneIfEmpty);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    for (int entry : {kPhysicsFixedStep, kPhysicsInterpolation, kPhysicsZeroTimeStep, kPhysicsCloth,
                      kPhysicsResetInterpolation})
        loop[entry] = nullptr;
    if (s_SDK)
    {
        // The rest comes down from the outside in: controllers, cloth scenes, joints, materials
        // and reports let go while the main scene still exists, then the scenes go, and the kit
        // last.
        CharacterController::ReleaseControllerManager();
        ReleaseClothScenes();
        s_ClothSlots.clear();
        // Joint components outliving the scene must hear of their kit joints first.
        if (s_Scene)
            s_Scene->releaseAllJoints();
        // The saved values are dropped here. What counts is that materials which outlive the scene
        // keep no pointer into it.
        SaveAndReleaseMaterials();
        RemoveReports();
        if (s_Scene)
            s_SDK->releaseScene(*s_Scene);
        if (s_InactiveScene)
            s_SDK->releaseScene(*s_InactiveScene);
        s_Scene = s_InactiveScene = nullptr;
        s_SDK->release();
        s_SDK = nullptr;
    }
    // Outside the test above, because the cooking library was started whether or not the kit was.
    NxShutdownKit();
}

// Dereferences the slot unchecked, so it is for callers that know there is a manager. Others use
// the variant below, which can answer null.
PhysicsManager& GetPhysicsManager() { return *static_cast<PhysicsManager*>(GetGameManager(kPhysicsManagerSlot)); }
PhysicsManager* GetPhysicsManagerIfExists()
{
    return static_cast<PhysicsManager*>(GetGameManagerIfExists(kPhysicsManagerSlot));
}
PhysicsManager* GetPhysicsManagerForScripts()
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    // Scripts may call physics many times a frame, so the message is logged once per session.
    // Callers still have to handle null each time.
    if (!manager && !s_SaidNoManager)
    {
        s_SaidNoManager = true;
        ErrorString("The game's data has no physics settings (PhysicsManager), so scripts' physics calls "
                    "(Physics.Raycast, Physics.gravity and the others) find nothing and change nothing. Build the "
                    "content with its physics settings.");
    }
    return manager;
}
NxPhysicsSDK* GetPhysicsSDK() { return s_SDK; }
// Replaced by RecreateSceneIfEmpty, so callers should ask again and not keep the pointer.
NxScene* GetPhysicsScene() { return s_Scene; }
NxScene* GetInactiveBodyScene() { return s_InactiveScene; }
const std::vector<NxScene*>& GetClothSceneSlots() { return s_ClothSlots; }
