#pragma once
// Tag texts ("Queue", "LightMode", their values) interned into small ids, compared without regard
// to ASCII letter case; an id keeps the spelling it was first registered with. Runtime shaders
// store the ids, so the registry lives until CleanupNameRegistries. Main thread only.

namespace ShaderLab
{
// Registers an unknown text with the next id, from 0.
int GetShaderTagID(const char* text);
// "<unknown tag>" for an id never given.
const char* GetShaderTagName(int id);
// Empties the registry; ids start again from 0.
void CleanupShaderTags();

}  // namespace ShaderLab
