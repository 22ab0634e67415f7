// The managed test runner's program for the 3D physics classes: the player's and the physics
// module's bindings over a physics manager the tests step by fixed steps of their own, with the
// particles module's, whose systems collide with the colliders through the physics queries.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>

#include "Kits/Physics/NxCloth.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// Fixed steps as the player loop runs them: the fixed-update behaviours, then the simulation.
void PhysicsNatives_Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        GetFixedBehaviourManager()->Update();
        GetPhysicsManager().FixedUpdate();
    }
}

float PhysicsNatives_FixedDeltaTime() { return GetTimeManager().GetFixedDeltaTime(); }

// Frames of a fixed length from here on, as a captured recording would have them.
void PhysicsNatives_SetFrameRate(int rate)
{
    GetTimeManager().SetCaptureFramerate(rate);
    GetTimeManager().Update();
}

// The project setting scripts cannot reach.
void PhysicsNatives_SetRaycastsHitTriggers(bool hit) { GetPhysicsManager().SetRaycastsHitTriggers(hit); }

// The unboxed sizes of OrvunEngine.RaycastHit, ContactPoint and WheelHit and the hit's collider field's offset,
// as Mono lays them out.
int PhysicsNatives_RaycastHitSize()
{
    return mono_class_value_size(GetScriptingManager().GetCommonClasses().raycastHit, nullptr);
}
int PhysicsNatives_ContactPointSize()
{
    return mono_class_value_size(GetScriptingManager().GetCommonClasses().contactPoint, nullptr);
}
int PhysicsNatives_WheelHitSize()
{
    return mono_class_value_size(GetScriptingManager().GetCommonClasses().wheelHit, nullptr);
}
int PhysicsNatives_RaycastHitColliderOffset()
{
    MonoClassField* field = mono_class_get_field_from_name(GetScriptingManager().GetCommonClasses().raycastHit, "m_Collider");
    return field ? static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject)) : -1;
}

// What the kit cloth and the fade hold, which scripts cannot read: the kit's flags (-1 without a
// kit cloth), the fade target and the fade time.
int PhysicsNatives_ClothKitFlags(MonoObject* cloth)
{
    NxCloth* kit = ManagedObjectToNative<Cloth>(cloth)->GetKitCloth();
    return kit ? static_cast<int>(kit->getFlags()) : -1;
}
float PhysicsNatives_ClothFadeTarget(MonoObject* cloth) { return ManagedObjectToNative<SkinnedCloth>(cloth)->GetFadeTarget(); }
float PhysicsNatives_ClothFadeTime(MonoObject* cloth) { return ManagedObjectToNative<SkinnedCloth>(cloth)->GetFadeTime(); }
// The cloth update as the player loop runs it after the late update.
void PhysicsNatives_ClothFrame()
{
    GetTimeManager().Update();
    GetLateBehaviourManager()->Update();
    GetPhysicsManager().BeginClothJobs();
    GetPhysicsManager().EndClothJobs();
}

// Frames of the player's particle entries: the time moves on, then begin and end.
void PhysicsNatives_ParticleFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        GetTimeManager().Update();
        ParticleSystemsBeginUpdate(nullptr);
        ParticleSystemsEndUpdate();
    }
}

// The stored collision settings content would give the system, which scripts cannot set: the
// world's colliders at the best quality, with messages.
void PhysicsNatives_CollideWithWorld(MonoObject* system)
{
    CollisionModule& collision = ManagedObjectToNative<ParticleSystem>(system)->GetCollisionModule();
    collision.enabled = true;
    collision.type = 1;
    collision.quality = 0;
    collision.collisionMessages = true;
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.PhysicsNatives::Step", BindingFunction(PhysicsNatives_Step)},
    {"OrvunEngineTests.PhysicsNatives::FixedDeltaTime", BindingFunction(PhysicsNatives_FixedDeltaTime)},
    {"OrvunEngineTests.PhysicsNatives::SetFrameRate", BindingFunction(PhysicsNatives_SetFrameRate)},
    {"OrvunEngineTests.PhysicsNatives::SetRaycastsHitTriggers", BindingFunction(PhysicsNatives_SetRaycastsHitTriggers)},
    {"OrvunEngineTests.PhysicsNatives::RaycastHitSize", BindingFunction(PhysicsNatives_RaycastHitSize)},
    {"OrvunEngineTests.PhysicsNatives::ContactPointSize", BindingFunction(PhysicsNatives_ContactPointSize)},
    {"OrvunEngineTests.PhysicsNatives::RaycastHitColliderOffset", BindingFunction(PhysicsNatives_RaycastHitColliderOffset)},
    {"OrvunEngineTests.PhysicsNatives::WheelHitSize", BindingFunction(PhysicsNatives_WheelHitSize)},
    {"OrvunEngineTests.PhysicsNatives::ClothKitFlags", BindingFunction(PhysicsNatives_ClothKitFlags)},
    {"OrvunEngineTests.PhysicsNatives::ClothFadeTarget", BindingFunction(PhysicsNatives_ClothFadeTarget)},
    {"OrvunEngineTests.PhysicsNatives::ClothFadeTime", BindingFunction(PhysicsNatives_ClothFadeTime)},
    {"OrvunEngineTests.PhysicsNatives::ClothFrame", BindingFunction(PhysicsNatives_ClothFrame)},
    {"OrvunEngineTests.PhysicsNatives::ParticleFrames", BindingFunction(PhysicsNatives_ParticleFrames)},
    {"OrvunEngineTests.PhysicsNatives::CollideWithWorld", BindingFunction(PhysicsNatives_CollideWithWorld)},
};

void AddBindings()
{
    ConnectPlayer();
    // Meshes made by scripts for mesh colliders.
    ConnectMeshes();
    ConnectRendering();
    ConnectPhysics();
    ConnectParticles();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    // Meshes and mesh filters give colliders the local bounds they fit.
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    return RunManagedTests(argc, argv, host);
}
