#pragma once
// The built-in textures (white, black, the grey defaults, ...) are made in this module; the
// texture environments shaders read them through live in the shader runtime above it. The two
// meet through these slots, each filled by the side that implements it.

class Texture;

struct BuiltinTextureSlots
{
    // The shader runtime's: shows the texture (or none) in built-in texture environment
    // texEnvIndex and writes its texel size and size into built-in vector texelSizeIndex (-1: none).
    void (*bindBuiltinTexEnv)(int texEnvIndex, Texture* texture, int texelSizeIndex) = nullptr;
    // The built-in textures': the grey default of a dimension (2 to 5), null when not made.
    Texture* (*getDefaultTextureForDimension)(int dimension) = nullptr;
};
BuiltinTextureSlots& GetBuiltinTextureSlots();
