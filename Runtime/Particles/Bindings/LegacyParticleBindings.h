#pragma once
// The internal calls of the managed legacy particle emitter, animator and renderer, registered by
// ConnectParticles before the first managed call.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterLegacyParticleBindings();
BindingTable GetLegacyParticleBindings();
