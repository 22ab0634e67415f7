#pragma once
// One texture stage of a fixed-function pass: the texture property it samples, an optional matrix
// property, and how its colour and alpha combine the texture with the previous stage's result.

#include <cstdint>

#include "Runtime/Graphics/TextureCombiner.h"
#include "Runtime/Shaders/ShaderLab/BoundValue.h"

namespace ShaderLab
{
struct TextureStage
{
    int texturePropertyName = -1;
    int matrixPropertyName = -1;
    uint32_t colorCombiner = 0x01010000u; // the texture
    uint32_t alphaCombiner = 0x01050004u; // the texture's alpha
    BoundVector constantColor;
    bool hasConstantColor = false;
};

// The device's reader of combiner words; fullSet keeps the signed multiply-add.
inline DecodedTextureCombiner DecodeCombiner(uint32_t combiner, bool fullSet)
{
    return DecodeTextureCombiner(combiner, fullSet);
}

}  // namespace ShaderLab
