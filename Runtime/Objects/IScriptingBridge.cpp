/*
 * Keeps a single bridge pointer, which the setter overwrites without freeing the previous one.
 */
#include "Runtime/Objects/IScriptingBridge.h"

namespace
{
IScriptingBridge* s_ScriptingBridge = nullptr;
}

IScriptingBridge* GetScriptingBridge()
{
    return s_ScriptingBridge;
}

void SetScriptingBridge(IScriptingBridge* bridge)
{
    s_ScriptingBridge = bridge;
}
