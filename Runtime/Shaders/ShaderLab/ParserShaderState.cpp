/*
 * Supplies the state a shader scope starts with and the table that maps vertex sources to shader
 * inputs. SetDefaults, run by the constructor, fixes the plain values and binds the fog parameters
 * to property names. Bind records one pair and Merge lays one table over another; both keep the
 * masks of used targets and sources in step with the entries they write.
 */
#include "Runtime/Shaders/ShaderLab/ParserShaderState.h"

#include <cstdio>

#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace ShaderLab
{
namespace
{
BoundFloat Fixed(float value)
{
    BoundFloat bound;
    bound.val = value;
    return bound;
}

BoundFloat Bound(const char* name)
{
    BoundFloat bound;
    bound.nameID = FastPropertyName(name).index;
    return bound;
}

BoundVector FixedVector(float x, float y, float z, float w)
{
    BoundVector vector;
    vector.x = Fixed(x), vector.y = Fixed(y), vector.z = Fixed(z), vector.w = Fixed(w);
    return vector;
}

ParserStencilBlock DefaultStencilBlock()
{
    ParserStencilBlock block;
    block.pass = block.fail = block.zFail = Fixed(0.0f);
    block.comp = Fixed(8.0f);
    return block;
}

bool IsMaskBit(int value)
{
    return value >= 0 && value < 32;
}

}  // namespace

bool ValidateChannelBinding(int source, int target, ShaderErrors* errors)
{
    // Targets 13 to 28 take whatever source is given, even -1; targets 1, 2 and 3 take one source
    // each, and 4 to 12 take sources 3 to 5. So source 1 passes for target 3 but fails for target
    // 2.
    const bool valid = (target >= 13 && target <= 28) || (source == 0 && target == 1) ||
                       (source == 1 && target == 3) || (source == 2 && target == 2) ||
                       (source >= 3 && source <= 5 && target >= 4 && target <= 12);
    if (!valid && errors)
    {
        char message[64];
        snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
        AddShaderError(*errors, message, 0, false, false);
    }
    return valid;
}

ParserChannelBindings::ParserChannelBindings()
{
    for (int& channel : channels)
        channel = -1;
}

void ParserChannelBindings::Bind(int source, int target, bool validate, ShaderErrors* errors)
{
    // Tested before validation, so a target outside the table is dropped without an error message,
    // and the index and the shift below stay in range.
    if (target < 0 || target >= kTargetCount)
        return;
    if (validate && !ValidateChannelBinding(source, target, errors))
        return;
    channels[target] = source;
    targetMask |= 1u << target;
    // An unknown source name is -1: bound, but no source bit.
    if (IsMaskBit(source))
        sourceMask |= 1u << source;
}

void ParserChannelBindings::Merge(ParserChannelBindings& into, const ParserChannelBindings& from)
{
    for (int target = 0; target < kTargetCount; ++target)
    {
        const int source = from.channels[target];
        if (source == -1)
            continue;
        into.channels[target] = source;
        into.targetMask |= 1u << target;
        if (IsMaskBit(source))
            into.sourceMask |= 1u << source;
    }
}

void ParserShaderState::SetDefaults()
{
    // The plain int fields have no initial value of their own, so a field added to the state needs
    // an assignment here as well.
    name.clear();
    zTest = Fixed(4.0f);
    zWrite = Fixed(1.0f);
    alphaTest = alphaTestRef = Fixed(0.0f);
    shininess = Fixed(0.0f);
    culling = Fixed(2.0f);
    offsetFactor = offsetUnits = Fixed(0.0f);
    lighting = 0;
    alphaToMask = Fixed(0.0f);
    srcBlend = srcBlendAlpha = Fixed(1.0f);
    destBlend = destBlendAlpha = Fixed(0.0f);
    blendOp = blendOpAlpha = Fixed(0.0f);
    colorMask = Fixed(15.0f);
    color = diffuse = ambient = specular = emission = FixedVector(0.0f, 0.0f, 0.0f, 1.0f);
    separateSpecular = 0;
    stencilOp = stencilOpFront = stencilOpBack = DefaultStencilBlock();
    stencilReadMask = stencilWriteMask = Fixed(255.0f);
    stencilRef = Fixed(0.0f);
    fogStart = Bound("orvun_FogStart");
    fogEnd = Bound("orvun_FogEnd");
    fogDensity = Bound("orvun_FogDensity");
    // Clearing first removes components left from an earlier fixed colour before the name id is
    // set.
    fogColor = BoundVector();
    fogColor.nameID = FastPropertyName("orvun_FogColor").index;
    fogMode = -1;
    colorMaterial = 0;
    channels = ParserChannelBindings();
    tags.clear();
    lod = 0;
}

}  // namespace ShaderLab
