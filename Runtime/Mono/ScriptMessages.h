#pragma once
// Script-facing operations on game objects and script components: messages by method name to the
// scripts of a game object, its children or its ancestors, and delayed or repeated calls of a
// script method by name.

#include "Runtime/Mono/ScriptingTypes.h"

class MonoBehaviour;
namespace Orvun
{
class GameObject;
}

// True when some script method was called. value may be null (no argument). A receiver that
// destroys the game object it was called on ends the walk there.
bool SendScriptMessage(Orvun::GameObject& gameObject, const char* name, MonoObject* value);
bool BroadcastScriptMessage(Orvun::GameObject& gameObject, const char* name, MonoObject* value);
bool SendScriptMessageUpwards(Orvun::GameObject& gameObject, const char* name, MonoObject* value);

// False when the repeat rate is neither 0 nor above 0.00001 (the binding raises then) or the call
// cannot be queued (logged): nothing is queued then.
bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float delay, float repeatRate);
void CancelInvoke(MonoBehaviour& behaviour, const char* name);
void CancelAllInvokes(MonoBehaviour& behaviour);
bool IsInvoking(MonoBehaviour& behaviour, const char* name);
bool IsInvokingAny(MonoBehaviour& behaviour);
bool IsValidInvokeRepeatRate(float repeatRate);
