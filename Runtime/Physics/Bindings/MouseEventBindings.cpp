// The player loop's mouse events to scripts. The managed sender does the work (its 2D ray query is
// the 2D physics module's); this side decides whether it runs this frame and what the GUI took.

#include <mono/metadata/object.h>

#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Player/BuildSettings.h"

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
