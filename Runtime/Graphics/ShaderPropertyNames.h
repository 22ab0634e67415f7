#pragma once
// Property names are interned by the shader runtime, which owns the name registry; the graphics
// layer (programs discovering their uniforms) reaches it through this slot.
//
// Name IDs: -1 uninitialised; 0 to 0x3FFFFFFF user names; the two top bits 01, 10 and 11 mark
// the built-in vector, stored matrix and texture parameters, whose index is in the low 30 bits.

#include <cstdint>

constexpr uint32_t kShaderPropertyBuiltinVectorTag = 0x40000000u;
constexpr uint32_t kShaderPropertyBuiltinMatrixTag = 0x80000000u;
constexpr uint32_t kShaderPropertyBuiltinTexEnvTag = 0xC0000000u;
constexpr uint32_t kShaderPropertyTagMask = 0xC0000000u;

// Interns a name and answers its ID.
typedef int (*ShaderPropertyNameToIDFunction)(const char* name);

// The shader runtime registers its registry at start-up; null unregisters.
void SetShaderPropertyNameToIDFunction(ShaderPropertyNameToIDFunction function);

// The ID of a name; -1, with an error, while no registry is registered.
int ShaderPropertyNameToID(const char* name);

inline uint32_t GetShaderPropertyTag(int nameID)
{
    return uint32_t(nameID) & kShaderPropertyTagMask;
}
inline int GetShaderPropertyBuiltinIndex(int nameID)
{
    return int(uint32_t(nameID) & ~kShaderPropertyTagMask);
}
