/*
 * Links the native tests to the managed test assembly: it empties the scripts' call record through
 * a managed method and finds their classes by name.
 */
#include "AnimationTestScripts.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"

std::string TakeCalls()
{
    ScriptingInvocation take("AnimationTests", "Calls", "Take");
    return ConvertManagedString(reinterpret_cast<MonoString*>(take.Invoke()));
}

MonoClass* TestClass(const char* name)
{
    return ScriptingHost::Manager().GetClassFromAssembly(name, "AnimationTests", "AnimationTestScripts.dll");
}
