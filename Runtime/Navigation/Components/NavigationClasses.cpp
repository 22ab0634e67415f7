/*
 * Passes the navigation classes to the engine through two function pointers: the announcer adds
 * the module's registration entry, and that entry's function registers the class list.
 */
#include "Runtime/Navigation/Components/NavigationClasses.h"

#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/ModuleRegistration.h"

namespace
{
// The module's classes in their registration order.
const ListedClass kNavigationClasses[] = {
    ListClass<NavMeshLayers>(),   ListClass<NavMesh>(),     ListClass<NavMeshAgent>(),
    ListClass<NavMeshSettings>(), ListClass<OffMeshLink>(), ListClass<NavMeshObstacle>(),
};

void RegisterNavigationClasses() { RegisterClassList(kNavigationClasses); }

// The module's clean-up has nothing of its own to end.
void AddNavigationModule() { AddModuleRegistration({&RegisterNavigationClasses, nullptr}); }
}  // namespace

// Nothing is registered by name here: a class missing from kNavigationClasses stays out of this
// registration, and one added there needs no change to either function below the list.
void AnnounceNavigationClasses() { SetModuleAnnouncer(kNavigationModule, &AddNavigationModule); }
