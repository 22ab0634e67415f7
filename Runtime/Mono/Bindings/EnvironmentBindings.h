#pragma once
// Internal calls of the core library's Environment class that the runtime's embedder answers.
// Debian's class library declares none of them, so scripts cannot reach them; they are registered
// under their names for a class library that does.

#include "Runtime/Mono/ScriptingTypes.h"

// "mono", the same string object on every call.
MonoString* Environment_get_EmbeddingHostName();
MonoBoolean Environment_get_SocketSecurityEnabled();

bool GetSocketSecurityEnabled();
void SetSocketSecurityEnabled(bool enabled);

void RegisterEnvironmentBindings();
