#pragma once
// The test scripts' assembly as the scripting tests reach it.

#include <string>

typedef struct _MonoClass MonoClass;

// The calls the scripts recorded since the last take, each followed by ";".
std::string TakeCalls();
// A class of the "AnimationTests" namespace in AnimationTestScripts.dll.
MonoClass* TestClass(const char* name);
