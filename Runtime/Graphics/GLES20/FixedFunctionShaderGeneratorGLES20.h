#pragma once
// GLSL ES text for the fixed-function pipeline: lighting, texture coordinate generation, texture
// combiners, fog and alpha test of one FixedFunctionStateGLES20. Pure text producers: the same
// record always gives the same text.

#include <cstdint>
#include <string>

struct FixedFunctionStateGLES20;

// Which part of the colour a combiner statement writes.
enum CombinerPart
{
    kCombinerPartRGBA = 0,
    kCombinerPartRGB = 1,
    kCombinerPartAlpha = 2,
};

void GenerateFixedFunctionVertexShader(std::string& out, const FixedFunctionStateGLES20& state);
void GenerateFixedFunctionFragmentShader(std::string& out, const FixedFunctionStateGLES20& state);

// One statement combining into "color" inside a unit's block.
void EmitTextureCombiner(std::string& out, int unit, uint32_t combiner, CombinerPart part);
// One combiner argument in the form of the part.
void EmitCombinerSource(std::string& out, int unit, CombinerPart part, int modifier, int source);
