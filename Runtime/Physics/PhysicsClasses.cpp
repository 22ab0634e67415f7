#include "Runtime/Physics/PhysicsClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
void RegisterPhysicsClasses()
{
    ClassRegistry::RegisterClassCallbacks(PhysicsManager::kClassID, ClassRegistrationOf<PhysicsManager>(),
                                          &PhysicsManager::InitializePhysics, nullptr,
                                          &PhysicsManager::CleanupPhysics);
}

void AddPhysicsModule() { AddModuleRegistration({&RegisterPhysicsClasses, nullptr}); }
}  // namespace

void AnnouncePhysicsModule() { SetModuleAnnouncer(kPhysicsModule, &AddPhysicsModule); }

void ConnectPhysics() { AnnouncePhysicsModule(); }
