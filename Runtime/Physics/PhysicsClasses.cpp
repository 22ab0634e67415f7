/*
 * Registers the 3D physics classes with the engine and connects the module to the player.
 * Announcing only stores a function; when that function is called it adds the registration, which
 * lists the bodies first, then the manager, then the colliders and the rest. ConnectPhysics goes
 * further and sets up the script bindings, the mouse event hook and the conversion of collisions
 * for scripts.
 */
#include "Runtime/Physics/PhysicsClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/DriveJoints.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// The module's classes in their registration order, split where the physics manager registers
// with its start-up and shut-down. The terrain collider is listed by the terrain module, which
// stands above this one.
const ListedClass kBodyClasses[] = {
    ListClass<Rigidbody>(),
};
const ListedClass kColliderClasses[] = {
    ListClass<Collider>(),
    ListClass<MeshCollider>(),
    ListClass<BoxCollider>(),
    ListClass<ConstantForce>(),
    ListClass<PhysicMaterial>(),
    ListClass<SphereCollider>(),
    ListClass<CapsuleCollider>(),
    ListClass<RaycastCollider>(),
    ListClass<CharacterController>(),
    ListClass<Joint>(),
    ListClass<HingeJoint>(),
    ListClass<FixedJoint>(),
    ListClass<CharacterJoint>(),
    ListClass<SpringJoint>(),
    ListClass<WheelCollider>(),
    ListClass<ConfigurableJoint>(),
    ListClass<Cloth>(),
    ListClass<InteractiveCloth>(),
    ListClass<ClothRenderer>(),
    ListClass<SkinnedCloth>(),
};

void RegisterPhysicsClasses()
{
    RegisterClassList(kBodyClasses);
    // The manager brings its own callbacks: InitializePhysics starts the kit and creates the
    // scene, CleanupPhysics takes both down. That is why it is registered by hand and not through
    // one of the lists.
    ClassRegistry::RegisterClassCallbacks(PhysicsManager::kClassID, ClassRegistrationOf<PhysicsManager>(),
                                          &PhysicsManager::InitializePhysics, nullptr,
                                          &PhysicsManager::CleanupPhysics);
    RegisterClassList(kColliderClasses);
}

void AddPhysicsModule() { AddModuleRegistration({&RegisterPhysicsClasses, nullptr}); }
}  // namespace

void AnnouncePhysicsModule() { SetModuleAnnouncer(kPhysicsModule, &AddPhysicsModule); }

void ConnectPhysics()
{
    AnnouncePhysicsModule();
    RegisterPhysicsBindings();
    GetPlayerLoopServices().sendMouseEvents = &SendMouseEventsToScripts;
    // Through the interface: without the module no collision reaches a script.
    GetScriptComponentServices().collisionToManaged = [](void* contact) -> MonoObject* {
        // The interface is looked up at every call and not captured, because CleanupPhysics clears
        // it and deletes the module behind it. The untyped argument has to point at a
        // ContactRecord, which is what PhysicsManager::DispatchContacts puts in its message.
        IPhysics* physics = GetPhysicsInterface();
        return physics ? physics->CollisionToManaged(*static_cast<const ContactRecord*>(contact)) : nullptr;
    };
}
