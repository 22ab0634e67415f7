// The player loop's mouse events to scripts and the 2D ray query they end with. The managed
// sender does the work; this side decides whether it runs this frame and what the GUI took.

#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/IPhysics2D.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
// Without a 2D physics module there are no 2D colliders: the results stay as the caller gave them.
int Physics2D_GetRayIntersectionNonAlloc(const void* /*ray*/, MonoArray* /*results*/, float /*distance*/,
                                         int /*layerMask*/)
{
    return 0;
}

const InternalCallEntry kMouseEventBindings[] = {
    {"OrvunEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
     BindingFunction(Physics2D_GetRayIntersectionNonAlloc)},
};
}  // namespace

void SendMouseEventsToScripts()
{
    if (!IsWorldPlaying() || !GetBuildSettings().usesOnMouseEvents || !IsScriptingRuntimeInitialized())
        return;
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager || !manager->GetCommonClasses().doSendMouseEvents)
        return;
    const GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr();
    ScriptingInvocation invocation(manager->GetCommonClasses().doSendMouseEvents);
    invocation.Arguments().AddInt(dispatcher && dispatcher->GetMouseUsed() ? 1 : 0);
    invocation.Arguments().AddInt(1);
    invocation.Invoke();
}

void RegisterMouseEventBindings() { AddInternalCalls(kMouseEventBindings, std::size(kMouseEventBindings)); }
