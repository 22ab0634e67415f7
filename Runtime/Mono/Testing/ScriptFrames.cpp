/*
 * Plays one frame's script callbacks by hand and adds script components to game objects. A frame
 * alternates between a behaviour manager's update and the delayed calls due at that point, with
 * the clock moved once at the start. Adding a component finds or makes the class's script asset,
 * then goes through the engine's own component checks.
 */
#include "Runtime/Mono/Testing/ScriptFrames.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// A manager that doesn't exist is skipped, and the delayed calls around it still run.
void UpdateBehaviours(BaseBehaviourManager* manager)
{
    if (manager)
        manager->Update();
}
}  // namespace

void RunScriptFrame(DelayedCallManager& manager, ScriptFrameClock& clock, float seconds, int fixedSteps)
{
    // Moved before any callback, so the whole frame, fixed steps included, sees one time and frame
    // number.
    clock.time += seconds;
    ++clock.frame;
    manager.Update(kRunStartupFrame);
    // Two steps give FixedUpdate, delayed calls, FixedUpdate, delayed calls; zero steps skip both.
    for (int step = 0; step < fixedSteps; ++step)
    {
        UpdateBehaviours(GetFixedBehaviourManager());
        manager.Update(kRunFixedFrameRate);
    }
    UpdateBehaviours(GetBehaviourManager());
    manager.Update(kRunDynamicFrameRate);
    UpdateBehaviours(GetLateBehaviourManager());
    manager.Update(kRunDynamicFrameRate);
    UpdateBehaviours(GetUpdateManager());
    manager.Update(kEndOfFrame);
}

MonoBehaviour* AddScriptComponent(Object& object, MonoClass* klass)
{
    Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(&object);
    MonoManager& manager = GetMonoManager();
    MonoScript* script = manager.FindMonoScriptForClass(klass);
    if (!script)
        script = manager.CreateMonoScriptForClass(klass);
    std::string error;
    Orvun::Component* component =
        gameObject ? Orvun::AddComponentWithChecks(*gameObject, MonoBehaviour::kClassID, script, &error) : nullptr;
    if (!component && !error.empty())
        ErrorString(error);
    return CheckedObjectCast<MonoBehaviour>(component);
}
