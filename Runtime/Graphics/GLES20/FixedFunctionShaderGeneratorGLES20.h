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

// The vertex attributes and varying vectors a state's program reads and passes on. ES 2.0
// guarantees 8 of each; eight units with a vertex colour, lighting and fog need 11.
struct FixedFunctionProgramNeeds
{
    int attributes;
    int varyingVectors;
};
FixedFunctionProgramNeeds GetFixedFunctionProgramNeeds(const FixedFunctionStateGLES20& state);
// False, after one error naming the state and its needs, when they exceed the device's limits:
// the driver would refuse the program with a message that says nothing of the state.
bool FixedFunctionProgramFitsDevice(const FixedFunctionStateGLES20& state, int maxVertexAttributes,
                                    int maxVaryingVectors);

// One statement combining into "color" inside a unit's block.
void EmitTextureCombiner(std::string& out, int unit, uint32_t combiner, CombinerPart part);
// One combiner argument in the form of the part.
void EmitCombinerSource(std::string& out, int unit, CombinerPart part, int modifier, int source);
