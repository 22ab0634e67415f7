#pragma once
// The internal calls of the managed particle system and its renderer, registered by
// ConnectParticles before the first managed call.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterParticleSystemBindings();
BindingTable GetParticleSystemBindings();
