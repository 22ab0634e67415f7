#include "Runtime/Physics/PhysicsClasses.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"

namespace
{
struct PhysicsClass
{
    int classID;
    ClassCallback registerClass;
    ClassCallback initialize;
    ClassCallback cleanup;
};

const PhysicsClass kPhysicsClasses[] = {
    {PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializePhysics,
     &PhysicsManager::CleanupPhysics},
    {Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr},
    {BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr},
    {SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr},
    {CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr},
    {RaycastCollider::kClassID, &RaycastCollider::RegisterClass, nullptr, nullptr},
};

void RegisterPhysicsClasses()
{
    for (const PhysicsClass& entry : kPhysicsClasses)
        ClassRegistry::RegisterClassCallbacks(entry.classID, entry.registerClass, entry.initialize, nullptr,
                                              entry.cleanup);
}

void AddPhysicsModule() { AddModuleRegistration({&RegisterPhysicsClasses, nullptr}); }
}  // namespace

void AnnouncePhysicsModule() { SetModuleAnnouncer(kPhysicsModule, &AddPhysicsModule); }

void ConnectPhysics() { AnnouncePhysicsModule(); }
