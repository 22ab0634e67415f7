#pragma once
// The render state of one scope while a shader is parsed: a category, subshader, pass or the fog,
// material and stencil blocks each work on a copy of the enclosing scope's state. Every value is
// fixed or bound to a material property; the runtime state resolves the bound ones.

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Shaders/ShaderLab/BoundValue.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"

namespace ShaderLab
{
typedef std::map<int, int> ParserTagMap; // tag-name id to tag-value id

// False (with the message in errors, when given) for a source channel that cannot feed the target
// shader input.
bool ValidateChannelBinding(int source, int target, ShaderErrors* errors);

// Which source channel (0 vertex, 1 normal, 2 colour, 3 and 4 texture coordinates, 5 tangent)
// feeds each shader input (1 to 28).
struct ParserChannelBindings
{
    static constexpr int kTargetCount = 29;

    ParserChannelBindings();

    // With validate, an invalid pair changes nothing. Targets outside the table are ignored.
    void Bind(int source, int target, bool validate, ShaderErrors* errors);
    // Every bound entry of from, over what into had.
    static void Merge(ParserChannelBindings& into, const ParserChannelBindings& from);

    int channels[kTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;
};

// Parser order; the runtime state keeps the compare function first.
struct ParserStencilBlock
{
    BoundFloat pass, fail, zFail, comp;
};

struct ParserShaderState
{
    ParserShaderState() { SetDefaults(); }
    // Interns the fog parameter names, so that fog follows the scene unless a pass fixes it.
    void SetDefaults();

    std::string name; // the pass name, upper case
    BoundFloat zTest, zWrite;
    BoundFloat alphaTest, alphaTestRef;
    BoundFloat shininess;
    BoundFloat culling;
    BoundFloat offsetFactor, offsetUnits;
    int lighting;
    BoundFloat alphaToMask;
    BoundFloat srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    BoundFloat blendOp, blendOpAlpha;
    BoundFloat colorMask;
    BoundVector color, diffuse, ambient, specular, emission;
    int separateSpecular;
    ParserStencilBlock stencilOp, stencilOpFront, stencilOpBack;
    BoundFloat stencilReadMask, stencilWriteMask, stencilRef;
    BoundFloat fogStart, fogEnd, fogDensity;
    BoundVector fogColor;
    int fogMode; // -1: the scene's
    int colorMaterial;
    ParserChannelBindings channels;
    ParserTagMap tags;
    int lod;
};

}  // namespace ShaderLab
