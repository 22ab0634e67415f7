#pragma once
// A texture combiner packed into one word, as the shader runtime stores a pass's texture stage
// and the devices read it: sources, modifiers, the operation and the scale.

#include <cstdint>

enum CombinerSource
{
    kCombSrcPrevious = 0,
    kCombSrcTexture,
    kCombSrcConstant,
    kCombSrcPrimaryColor,
};

enum CombinerModifier
{
    kCombModValue = 0,
    kCombModAlpha,
    kCombModOneMinusValue,
    kCombModOneMinusAlpha,
};

enum CombinerOperation
{
    kCombReplace = 0,
    kCombModulate,
    kCombAdd,
    kCombAddSigned,
    kCombSubtract,
    kCombLerp,
    kCombDot3,
    kCombDot3RGBA,
    kCombMulAdd,
    kCombMulSub,
    kCombMulAddSigned,
};

struct DecodedTextureCombiner
{
    int operation;
    int sources[3];
    int modifiers[3];
    int scale;
};

// Bits 16-17 source 0, 18-23 modifier 0, 0-1 source 1, 2-7 modifier 1, 24-31 scale. With bit 15
// set: bits 8-9 source 2, modifier 2 is 1 with bits 11-12 as its bits 1-2, and bits 13-14 pick the
// operation lerp, multiply-add, multiply-add-signed or multiply-subtract; multiply-add-signed
// becomes lerp unless keepMulAddSigned. With bit 15 clear, bits 8-15 are the operation.
DecodedTextureCombiner DecodeTextureCombiner(uint32_t combiner, bool keepMulAddSigned);
