// The managed test runner's program for the 3D physics classes: the player's and the physics
// module's bindings over a physics manager the tests step by fixed steps of their own.

#include <iterator>

#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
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

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.PhysicsNatives::Step", BindingFunction(PhysicsNatives_Step)},
    {"OrvunEngineTests.PhysicsNatives::FixedDeltaTime", BindingFunction(PhysicsNatives_FixedDeltaTime)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectPhysics();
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
