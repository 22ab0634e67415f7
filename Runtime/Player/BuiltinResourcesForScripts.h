#pragma once
// Built-in resources (primitive meshes, internal shaders, the default font) as scripts ask for
// them: by managed type and name.

#include "Runtime/Mono/ScriptingTypes.h"

// An empty path raises ArgumentException "Invalid path". Null when the built-in resources have no
// object of the type's native class under that name, or when its wrapper is not of the type.
MonoObject* GetBuiltinResourceForScripts(MonoReflectionType* type, MonoString* path);
