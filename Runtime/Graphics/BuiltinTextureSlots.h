#pragma once
// The built-in textures (white, black, the grey defaults, ...) are made in this module; the
// texture environments shaders read them through live in the shader runtime above it. The two
// meet through these slots, each filled by the side that implements it.

class Texture;

struct BuiltinTextureSlots
{
    // The shader runtime's: shows the texture (null for none) in the built-in texture environment
    // of that name and writes its texel size and size into the built-in vector texelSizeName.
    void (*setBuiltinTexture)(const char* name, const char* texelSizeName, Texture* texture) = nullptr;
    // The built-in textures': the grey default of a dimension (2 to 5), null when not made.
    Texture* (*getDefaultTextureForDimension)(int dimension) = nullptr;
};
BuiltinTextureSlots& GetBuiltinTextureSlots();
