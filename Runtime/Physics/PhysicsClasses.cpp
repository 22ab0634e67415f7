#include "Runtime/Physics/PhysicsClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kColliderClasses[] = {
    ListClass<Collider>(),
    ListClass<BoxCollider>(),
    ListClass<SphereCollider>(),
    ListClass<CapsuleCollider>(),
    ListClass<RaycastCollider>(),
    ListClass<Rigidbody>(),
    ListClass<PhysicMaterial>(),
};

void RegisterPhysicsClasses()
{
    ClassRegistry::RegisterClassCallbacks(PhysicsManager::kClassID, ClassRegistrationOf<PhysicsManager>(),
                                          &PhysicsManager::InitializePhysics, nullptr,
                                          &PhysicsManager::CleanupPhysics);
    RegisterClassList(kColliderClasses);
}

void AddPhysicsModule() { AddModuleRegistration({&RegisterPhysicsClasses, nullptr}); }
}  // namespace

void AnnouncePhysicsModule() { SetModuleAnnouncer(kPhysicsModule, &AddPhysicsModule); }

void ConnectPhysics() { AnnouncePhysicsModule(); }
