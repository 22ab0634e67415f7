#include "PhysicsSceneFixture.h"

#include "Runtime/Objects/ModuleRegistration.h"

namespace
{
void RegisterStandInBody()
{
    ClassRegistry::RegisterClassCallbacks(StandInBody::kClassID, &StandInBody::RegisterClass, nullptr, nullptr,
                                          nullptr);
}

void AnnounceStandInBody() { AddModuleRegistration({&RegisterStandInBody, nullptr}); }

// The stand-in joins as a module of its own before any test starts the engine: the module table is
// filled once a process.
const bool s_StandInAnnounced = (SetModuleAnnouncer(kNavigationModule, &AnnounceStandInBody), true);
}  // namespace
