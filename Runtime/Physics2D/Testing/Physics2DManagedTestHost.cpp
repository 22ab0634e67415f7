// The managed test runner's program for the 2D physics classes: the player's and the 2D physics
// module's bindings over the 2D world, which the tests step by fixed steps of their own.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// Fixed steps as the player loop runs them: the fixed-update behaviours, then the 2D world.
void Physics2DNatives_Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        GetFixedBehaviourManager()->Update();
        GetPhysics2DManager()->FixedUpdate();
    }
}

float Physics2DNatives_FixedDeltaTime() { return GetTimeManager().GetFixedDeltaTime(); }

// The unboxed sizes of OrvunEngine.RaycastHit2D and ContactPoint2D and the hit's collider field's
// offset, as Mono lays them out.
int ValueSize(MonoClass* klass) { return klass ? mono_class_value_size(klass, nullptr) : -1; }
int Physics2DNatives_RaycastHit2DSize() { return ValueSize(GetScriptingManager().GetCommonClasses().raycastHit2D); }
int Physics2DNatives_ContactPoint2DSize()
{
    return ValueSize(GetScriptingManager().GetCommonClasses().contactPoint2D);
}
int Physics2DNatives_RaycastHit2DColliderOffset()
{
    MonoClassField* field =
        mono_class_get_field_from_name(GetScriptingManager().GetCommonClasses().raycastHit2D, "m_Collider");
    return field ? static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject)) : -1;
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.Physics2DNatives::Step", BindingFunction(Physics2DNatives_Step)},
    {"OrvunEngineTests.Physics2DNatives::FixedDeltaTime", BindingFunction(Physics2DNatives_FixedDeltaTime)},
    {"OrvunEngineTests.Physics2DNatives::RaycastHit2DSize", BindingFunction(Physics2DNatives_RaycastHit2DSize)},
    {"OrvunEngineTests.Physics2DNatives::ContactPoint2DSize", BindingFunction(Physics2DNatives_ContactPoint2DSize)},
    {"OrvunEngineTests.Physics2DNatives::RaycastHit2DColliderOffset",
     BindingFunction(Physics2DNatives_RaycastHit2DColliderOffset)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectRendering();
    ConnectPhysics2D();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceRenderingClasses();
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysics2DSettingsSlot, CreateGameManagerFromCode(Physics2DSettings::kClassID));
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
