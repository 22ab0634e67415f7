#pragma once
// The process-wide state of the shader runtime: the global property sheet, the default texture
// environment of each dimension, the built-in texture environments and the name registries.

#include "Runtime/Graphics/BuiltinShaderParams.h"

class Texture;

namespace ShaderLab
{
class PropertySheet;
class TexEnv;

// Once; later calls do nothing until CleanupShaderLab.
void InitShaderLab();
// The global sheet, the default and built-in environments, then the name registries.
void CleanupShaderLab();
// The property name, tag and keyword registries.
void CleanupNameRegistries();

// Null before InitShaderLab.
PropertySheet* GetGlobalPropertySheet();
// The environment of a dimension (0 to 5) showing no texture; null outside that or before init.
const TexEnv* GetDefaultTexEnv(int dimension);
// The environment of built-in texture index (0 to 13); null past the table or before init.
TexEnv* GetBuiltinTexEnv(int index);
// The same by property name ID; null for any ID but a built-in texture's.
TexEnv* GetBuiltinTexEnvOfProperty(int nameID);

// Shows a texture (null: none) in the built-in environment of that name and writes its texel size
// into the built-in vector texelSizeName (null: none); the built-in textures bind through this.
// Names that are not built-in ones are reported and ignored.
void SetBuiltinTexture(const char* name, const char* texelSizeName, Texture* texture);
// Shows a texture in the global property of that name, untransformed (render textures bind so).
void SetGlobalTexture(const char* name, Texture* texture);

}  // namespace ShaderLab
