/*
 * Writes the GLSL ES text of a vertex and a fragment shader that reproduce fixed-function
 * lighting, texture coordinates, fog, combiners and alpha test for one state record. Both
 * generators append to the caller's string, declarations first and then main, since GLSL needs a
 * name declared before its use. The two texts meet at their varyings, so the cube, object-texgen
 * and fog conditions must stay the same on both sides. A separate count of attributes and varyings
 * lets a caller refuse a state that is too large for the device before it compiles anything.
 */
#include "Runtime/Graphics/GLES20/FixedFunctionShaderGeneratorGLES20.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/FixedFunctionStateGLES20.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureCombiner.h"

namespace
{
std::string Number(int value)
{
    return std::to_string(value);
}

const char* MVP()
{
    return GetBuiltinMatrixParamName(kShaderMatMVP);
}

const char* MV()
{
    return GetBuiltinMatrixParamName(kShaderMatModelView);
}

// Relies on the texture matrices being consecutive in the built-in matrix enum.
std::string TextureMatrix(int unit)
{
    return GetBuiltinMatrixParamName(kShaderMatTexture0 + unit);
}

// The loops over units all take their bound from here, so a count outside the range cannot index
// past the per-unit arrays: -1 gives no units, and a count above the maximum gives the maximum.
int UnitCount(const FixedFunctionStateGLES20& state)
{
    return std::clamp(state.textureUnitCount, 0, kMaxFixedFunctionTextureUnits);
}

bool AnyUnitWithTexGen(const FixedFunctionStateGLES20& state, int mode)
{
    for (int unit = 0; unit < UnitCount(state); ++unit)
        if (state.texGenModes[unit] == mode)
            return true;
    return false;
}

bool AnyLightNotDirectional(const FixedFunctionStateGLES20& state)
{
    for (int light = 0; light < state.GetActiveLightCount(); ++light)
        if (state.GetLightType(light) != kFFLightDirectional)
            return true;
    return false;
}

// The light types decide too, so that a record whose all-directional flag disagrees with them
// still gets the eye position its point and spot lights read.
bool NeedsEyePosition(const FixedFunctionStateGLES20& state)
{
    const bool positionalLights =
        state.GetActiveLightCount() > 0 && (!state.onlyDirectionalLights || AnyLightNotDirectional(state));
    return positionalLights || AnyUnitWithTexGen(state, kTexGenCubeReflect);
}

// The unit's coordinate, through its texture matrix only when it has one: the matrix uniform is
// declared for exactly those units.
std::string TexCoordSource(const FixedFunctionStateGLES20& state, int unit)
{
    // For unit 1 this gives "_glesMultiTexCoord1", or the same with the matrix name and " * " in
    // front. It is a vec4 either way, and callers that append a swizzle to the product have to
    // parenthesise it.
    const std::string attribute = "_glesMultiTexCoord" + Number(unit);
    return state.UsesTextureMatrix(unit) ? TextureMatrix(unit) + " * " + attribute : attribute;
}

const char* VertexColorSource(const FixedFunctionStateGLES20& state)
{
    return state.useUniformInsteadOfVertexColor ? "_glesFFColor" : "_glesColor";
}

// "vertexColor" is both a local of the generated main and a parameter of the generated light
// functions, so the returned text is valid in either place.
const char* DiffuseSource(const FixedFunctionStateGLES20& state)
{
    return state.colorMaterialAmbientAndDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
}

void EmitVertexDeclarations(std::string& out, const FixedFunctionStateGLES20& state)
{
    out += "uniform highp mat4 " + std::string(MVP()) + ";\n";
    // The same test guards the line in main that reads this matrix; the two must change together.
    if (NeedsEyePosition(state))
        out += "uniform highp mat4 " + std::string(MV()) + ";\n";
    out += "attribute highp vec4 _glesVertex;\n";
    out += "attribute mediump vec3 _glesNormal;\n";
    out += state.useUniformInsteadOfVertexColor ? "uniform lowp vec4 _glesFFColor;\n"
                                                : "attribute lowp vec4 _glesColor;\n";
    out += "varying lowp vec4 v_color;\n";
    // Both fog varyings are declared under the same condition in the fragment text.
    if (state.fogMode > kFogDisabled)
    {
        out += "uniform highp vec4 _glesFogParams;\n";
        out += "uniform lowp  vec4 _glesFogColor;\n";
        out += "varying lowp  vec4 _glesFogColorPreMul;\n";
        out += "varying lowp  vec4 _glesFogVar;\n";
    }
    for (int unit = 0; unit < UnitCount(state); ++unit)
    {
        const std::string n = Number(unit);
        const bool usesMatrix = state.UsesTextureMatrix(unit);
        out += std::string("attribute ") + (usesMatrix ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + n + ";\n";
        // A cube texture wins over object texgen here, in the coordinate code and in the fragment
        // text. If one of them tested in another order, the two stages would disagree on a
        // varying's name or type and the program would not link.
        if (state.cubeTexture[unit])
            out += "varying highp vec3 v_texCoord" + n + ";\n";
        else if (state.texGenModes[unit] == kTexGenObject)
            out += "varying highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            out += "varying mediump vec2 v_texCoord" + n + ";\n";
        if (usesMatrix)
            out += "uniform highp mat4 " + TextureMatrix(unit) + ";\n";
    }
}

void EmitLightingDeclarations(std::string& out)
{
    out += "struct LightModelParameters {\n"
           "    vec4 ambient;\n"
           "};\n"
           "struct MaterialParameters {\n"
           "    vec4 emission;\n"
           "    vec4 ambient;\n"
           "    vec4 diffuse;\n"
           "    vec4 specular;\n"
           "    float shininess;\n"
           "};\n"
           "uniform LightModelParameters _glesLightModel;\n"
           "uniform MaterialParameters _glesFrontMaterial;\n";
}

// Emits the shared lighting term and one function per light type. The text reads the material
// uniforms and calls direction(), so both must already be in the output.
void EmitLightFunctions(std::string& out, const FixedFunctionStateGLES20& state)
{
    out += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n"
           "{\n"
           "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
           "    vec3 color = NdotL * " + std::string(DiffuseSource(state)) + ".rgb * light.diffuse.rgb;\n";
    // Specular counts only on the lit side. The half vector takes the viewer to be along +z in eye
    // space, and the light's diffuse colour tints the highlight as well.
    if (state.specularEnabled)
        out += "    if (NdotL > 0.0)\n"
               "    {\n"
               "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
               "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
               "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
               "light.diffuse.rgb;\n"
               "    }\n";
    out += "    return color;\n"
           "}\n";
    // The position of a directional light is used as its direction without normalising, so it has
    // to arrive with unit length and pointing towards the light.
    out += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n"
           "{\n"
           "    vec3 dirToLight = light.position.xyz;\n"
           "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
           "}\n";
    // Common start of the point and spot functions. Attenuation uses the squared distance, so that
    // is taken before the vector is normalised. With atten.z 0.25 and a distance of 2, att is 1 /
    // (1 + 0.25 * 4) = 0.5.
    const char* const positionalStart = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                        "    float distSqr = dot(dirToLight, dirToLight);\n"
                                        "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                        "    dirToLight *= inversesqrt(distSqr);\n";
    out += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n"
           "{\n";
    out += positionalStart;
    out += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
           "}\n";
    out += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n"
           "{\n";
    out += positionalStart;
    // The cone factor is a ramp over the cosine to the spot axis: it is 0 up to atten.x and grows
    // by atten.y from there. With x 0.5 and y 4, a cosine of 0.625 gives 0.5 and one of 0.75 or
    // more gives 1.
    out += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
           "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
           "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
           "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
           "}\n";
}

void EmitLightSourceDeclarations(std::string& out, const FixedFunctionStateGLES20& state)
{
    out += "struct LightSourceParameters {\n"
           "    vec4 diffuse;\n"
           "    vec4 position;\n"
           "    vec3 spotDirection;\n"
           "    vec4 atten;\n"
           "};\n";
    out += "uniform vec4 " + std::string(GetBuiltinVectorParamName(kShaderVecLightModelAmbient)) + ";\n";
    // The uniforms of all light slots are declared whatever the active count; main refers only to
    // the active ones.
    for (int light = 0; light < kMaxFixedFunctionLights; ++light)
    {
        out += "uniform vec4 " + std::string(GetBuiltinVectorParamName(kShaderVecLightColor0 + light)) + ";\n";
        out += "uniform vec4 " + std::string(GetBuiltinVectorParamName(kShaderVecLightPosition0 + light)) + ";\n";
        out += "uniform vec4 " + std::string(GetBuiltinVectorParamName(kShaderVecSpotDirection0 + light)) + ";\n";
        out += "uniform vec4 " + std::string(GetBuiltinVectorParamName(kShaderVecLightAtten0 + light)) + ";\n";
    }
    out += "uniform mat3 _glesNormalMatrix;\n";
    // Homogeneous difference that needs no division: with both w at 1 it is to - from, and with
    // to.w 0 and from.w 1 it is to.xyz itself, a pure direction.
    out += "\nvec3 direction (vec4 from, vec4 to)\n"
           "{\n"
           "    return (to.xyz * from.w - from.xyz * to.w);\n"
           "}\n";
    EmitLightFunctions(out, state);
}

// Writes one varying per unit, of the kind that EmitVertexDeclarations declared for it.
void EmitTexCoords(std::string& out, const FixedFunctionStateGLES20& state)
{
    for (int unit = 0; unit < UnitCount(state); ++unit)
    {
        const std::string n = Number(unit);
        const std::string source = TexCoordSource(state, unit);
        if (state.cubeTexture[unit])
        {
            out += "    v_texCoord" + n + " = vec3(" + source + ");\n";
            // The coordinate just written serves as the normal and is replaced by the reflected
            // eye vector. The braces give each unit its own scope, so `n` can be declared again
            // for the next one.
            if (state.texGenModes[unit] == kTexGenCubeReflect)
                out += "{\n"
                       "    vec3 n = v_texCoord" + n + ".xyz;\n"
                       "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n"
                       "}\n";
        }
        else if (state.texGenModes[unit] == kTexGenObject)
            out += "    v_texGenObjCoord" + n + " = (" + source + ").xyzw;\n";
        else if (state.UsesTextureMatrix(unit))
        {
            // Goes through a temporary named after the unit, so the matrix product is written once
            // although a projected unit reads both its xy and its w.
            out += "    vec4 tmpTexCoord" + n + " = (" + source + ").xyzw;\n";
            out += "    v_texCoord" + n + " = tmpTexCoord" + n;
            out += state.IsProjected(unit) ? ".xy / tmpTexCoord" + n + ".w;\n" : std::string(".xy;\n");
        }
        else
            out += "    v_texCoord" + n + " = " + source + ".xy;\n";
    }
}

// Appends the fog factor, 1 for no fog and 0 for full fog, and the fog colour already weighted by
// the rest. It reads gl_Position.z, so the position must have been written before.
void EmitVertexFog(std::string& out, int fogMode)
{
    // The caller puts the exponent in _patchFog first. An exponent of 2 leaves a factor of 2^-2 =
    // 0.25.
    const char* const exponential =
        "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    switch (fogMode)
    {
        case kFogLinear:
            // With z -0.1 and w 1.5 in the parameters, a depth of 10 gives 0.5, and depths of 5 or
            // less give 1.
            out += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
                   "_glesFogVar.a = 1.0;\n";
            break;
        case kFogExp:
            out += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
            out += exponential;
            break;
        case kFogExp2:
            // The product is squared before exp2, so a product of 2 leaves 2^-4, or 0.0625,
            // instead of the 0.25 of the plain exponential mode.
            out += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
                   "    _patchFog = _patchFog * _patchFog;\n";
            out += exponential;
            break;
        default:
            return;
    }
    // The factor's alpha was set to 1, so the weighted fog colour has alpha 0 and the fragment's
    // own alpha passes through fog unchanged.
    out += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
}

// Copies the built-in uniforms of one light into a struct and adds its result to `color`. The
// struct's name carries the light number because all of them share the scope of main. A type that
// is none of the three adds nothing.
void EmitLightContribution(std::string& out, int light, int type)
{
    const std::string k = Number(light);
    out += "    LightSourceParameters light" + k + ";\n";
    out += "    light" + k + ".diffuse = " + GetBuiltinVectorParamName(kShaderVecLightColor0 + light) + ";\n";
    out += "    light" + k + ".position = " + GetBuiltinVectorParamName(kShaderVecLightPosition0 + light) + ";\n";
    out += "    light" + k + ".spotDirection = " + GetBuiltinVectorParamName(kShaderVecSpotDirection0 + light) +
           ".xyz;\n";
    out += "    light" + k + ".atten = " + GetBuiltinVectorParamName(kShaderVecLightAtten0 + light) + ";\n";
    if (type == kFFLightDirectional)
        out += "    color += computeDirLight(light" + k + ", eyeNormal, vertexColor);\n";
    else if (type == kFFLightSpot)
        out += "    color += computeSpotLight(light" + k + ", eyePosition, eyeNormal, vertexColor);\n";
    else if (type == kFFLightPoint)
        out += "    color += computePointLight(light" + k + ", eyePosition, eyeNormal, vertexColor);\n";
}

// Starts from emission plus ambient, adds the active lights one after another and takes alpha from
// the diffuse source alone. Each light is clamped to 0..1 by its own function, but the sum is not
// clamped here.
void EmitVertexLighting(std::string& out, const FixedFunctionStateGLES20& state)
{
    const char* emission = state.colorMaterialEmission ? "vertexColor" : "_glesFrontMaterial.emission";
    const char* ambient = state.colorMaterialAmbientAndDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
    out += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
           ".rgb * _glesLightModel.ambient.rgb;\n";
    // Matches the test under which the light functions and the normal matrix are declared; without
    // lights the text must not mention them.
    if (state.GetActiveLightCount() > 0)
    {
        out += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
        for (int light = 0; light < state.GetActiveLightCount(); ++light)
            EmitLightContribution(out, light, state.GetLightType(light));
    }
    out += std::string("    float alpha = ") + DiffuseSource(state) + ".a;\n";
    out += "    v_color = vec4(color, alpha);\n";
}

// The argument forms of the parts: a whole colour, its rgb, its alpha.
const char* const kPartTypes[] = {"vec4", "vec3", "float"};
// Indexed by CombinerPart like the type names, so both tables have to follow the order of that
// enum.
const char* const kPartSwizzles[] = {"", ".rgb", ".a"};

std::string CombinerSource(int unit, CombinerPart part, int modifier, int source)
{
    std::string text;
    EmitCombinerSource(text, unit, part, modifier, source);
    return text;
}

// The expression of one operation; false for an operation the generator does not know.
bool CombinerExpression(std::string& out, const DecodedTextureCombiner& c, int unit, CombinerPart part)
{
    // Renders argument i in the given form. Most operations use the form of the part being
    // written; the interpolation weight and the dot products ask for a fixed one.
    auto arg = [&](int i, CombinerPart form) { return CombinerSource(unit, form, c.modifiers[i], c.sources[i]); };
    const std::string type = kPartTypes[part];
    switch (c.operation)
    {
        case kCombReplace: out += arg(0, part); return true;
        case kCombModulate: out += arg(0, part) + " * " + arg(1, part); return true;
        // Sums and differences are parenthesised because the caller may append a scale factor,
        // which would otherwise multiply just the last term.
        case kCombAdd: out += "(" + arg(0, part) + " + " + arg(1, part) + ")"; return true;
        case kCombAddSigned: out += "(" + arg(0, part) + " + " + arg(1, part) + " - " + type + "(0.5))"; return true;
        case kCombSubtract: out += "(" + arg(0, part) + " - " + arg(1, part) + ")"; return true;
        case kCombLerp:
            // The third argument's alpha weighs the first: at 0.25 the result is a quarter of
            // argument 0 and three quarters of argument 1.
            out += "mix(" + arg(1, part) + ", " + arg(0, part) + ", " + arg(2, kCombinerPartAlpha) + ")";
            return true;
        case kCombDot3:
            // Inputs are unpacked around 0.5. Two colours of (1, 0.5, 0.5) give 4 * 0.25 = 1. The
            // alpha comes from argument 0, while the RGBA variant below spreads the dot product
            // over all four components.
            out += "vec4(vec3(4.0 * dot(" + arg(0, kCombinerPartRGB) + " - vec3(0.5), " + arg(1, kCombinerPartRGB) +
                   " - vec3(0.5))), " + arg(0, kCombinerPartAlpha) + ")";
            return true;
        case kCombDot3RGBA:
            out += "vec4(4.0 * dot(" + arg(0, kCombinerPartRGB) + " - vec3(0.5), " + arg(1, kCombinerPartRGB) +
                   " - vec3(0.5)))";
            return true;
        // The multiplier is argument 2 and the addend is argument 1, not the order in which they
        // are numbered.
        case kCombMulAdd: out += "(" + arg(0, part) + " * " + arg(2, part) + " + " + arg(1, part) + ")"; return true;
        case kCombMulSub: out += "(" + arg(0, part) + " * " + arg(2, part) + " - " + arg(1, part) + ")"; return true;
        default: return false;
    }
}

void EmitFragmentDeclarations(std::string& out, const FixedFunctionStateGLES20& state)
{
    out += "varying lowp vec4 v_color;\n";
    // With the test off or passing everything, no comparison is emitted and the reference uniform
    // is left out.
    if (state.alphaTestFunction != kFuncDisabled && state.alphaTestFunction != kFuncAlways)
        out += "uniform lowp float _glesAlphaTestReference;\n";
    if (state.fogMode > kFogDisabled)
        out += "varying lowp vec4 _glesFogColorPreMul;\n"
               "varying lowp vec4 _glesFogVar;\n";
    for (int unit = 0; unit < UnitCount(state); ++unit)
    {
        const std::string n = Number(unit);
        if (state.cubeTexture[unit])
            out += "varying highp vec3 v_texCoord" + n + ";\nuniform samplerCube u_sampler" + n + ";\n";
        else
        {
            out += state.texGenModes[unit] == kTexGenObject ? "varying highp vec4 v_texGenObjCoord" + n + ";\n"
                                                            : "varying mediump vec2 v_texCoord" + n + ";\n";
            out += "uniform sampler2D u_sampler" + n + ";\n";
        }
        out += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
}

// Chains the units through `color`: each one samples its texture, reads what the unit before left
// and overwrites it. The braces let `texture` and `prev` be declared afresh for every unit.
void EmitFragmentCombiners(std::string& out, const FixedFunctionStateGLES20& state)
{
    for (int unit = 0; unit < UnitCount(state); ++unit)
    {
        const std::string n = Number(unit);
        out += "    {\n        /* Combiner " + n + " */\n";
        out += std::string("        lowp vec4 texture = ") + (state.cubeTexture[unit] ? "textureCube" : "texture2D") +
               "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // A copy is needed because the rgb statement changes `color` before the alpha statement
        // reads its previous value. Unit 0 starts from the interpolated vertex colour.
        out += std::string("        lowp vec4 prev = ") + (unit == 0 ? "v_color" : "color") + ";\n";
        if (state.colorCombiners[unit] == state.alphaCombiners[unit])
            EmitTextureCombiner(out, unit, state.colorCombiners[unit], kCombinerPartRGBA);
        else
        {
            // Colour comes first: a dot product there writes all four components, and the alpha
            // statement after it then puts its own alpha in place.
            EmitTextureCombiner(out, unit, state.colorCombiners[unit], kCombinerPartRGB);
            EmitTextureCombiner(out, unit, state.alphaCombiners[unit], kCombinerPartAlpha);
        }
        out += "    }\n";
    }
}

// The test discards what fails, so each operator is the negation of its function.
const char* AlphaDiscardOperator(int function)
{
    switch (function)
    {
        case kFuncLess: return ">=";
        case kFuncEqual: return "!=";
        case kFuncLEqual: return ">";
        case kFuncGreater: return "<=";
        case kFuncNotEqual: return "==";
        case kFuncGEqual: return "<";
        default: return nullptr;
    }
}

void EmitAlphaTest(std::string& out, int function)
{
    // Nothing passes, so the discard is unconditional and needs no reference value.
    if (function == kFuncNever)
    {
        out += "        discard;\n";
        return;
    }
    // Null for the functions that have nothing to discard, such as always, so no test is written.
    // For kFuncGreater the text discards when color.a <= the reference.
    const char* discardOperator = AlphaDiscardOperator(function);
    if (!discardOperator)
        return;
    out += std::string("    if (color.a ") + discardOperator + "_glesAlphaTestReference)\n";
    out += "        discard;\n";
}
}

void GenerateFixedFunctionVertexShader(std::string& out, const FixedFunctionStateGLES20& state)
{
    EmitVertexDeclarations(out, state);
    // The material uniforms must precede the light functions that read them. With lighting on but
    // no active light, just emission and ambient are computed and the light block is left out.
    if (state.lightingEnabled)
    {
        EmitLightingDeclarations(out);
        if (state.GetActiveLightCount() > 0)
            EmitLightSourceDeclarations(out, state);
    }
    out += "\nvoid main()\n{\n";
    out += "    gl_Position = " + std::string(MVP()) + " * _glesVertex;\n";
    if (state.pointSize)
        out += "    gl_PointSize = 1.0;\n";
    out += std::string("    vec4 vertexColor = ") + VertexColorSource(state) + ";\n";
    // Has to come before the texture coordinates and the lighting, both of which may read
    // eyePosition.
    if (NeedsEyePosition(state))
        out += "    highp vec4 eyePosition  = " + std::string(MV()) + " * _glesVertex;\n";
    EmitTexCoords(out, state);
    EmitVertexFog(out, state.fogMode);
    if (state.lightingEnabled)
        EmitVertexLighting(out, state);
    else
        out += "    v_color = vertexColor;\n";
    out += "}\n";
}

void GenerateFixedFunctionFragmentShader(std::string& out, const FixedFunctionStateGLES20& state)
{
    EmitFragmentDeclarations(out, state);
    out += "\nvoid main()\n{\n";
    out += "    lowp vec4 color = v_color;\n";
    for (int unit = 0; unit < UnitCount(state); ++unit)
    {
        // Object texgen units arrive as a vec4 and are divided by w per fragment. The local takes
        // the name v_texCoord that other units have as a varying, so the combiner text can sample
        // them all alike.
        if (state.cubeTexture[unit] || state.texGenModes[unit] != kTexGenObject)
            continue;
        const std::string n = Number(unit);
        out += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
    }
    EmitFragmentCombiners(out, state);
    out += state.fogMode > kFogDisabled ? "    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;\n"
                                        : "    gl_FragColor = color;\n";
    // The test looks at color.a after the combiners. It may follow the write to gl_FragColor
    // because a discard drops the fragment anyway.
    EmitAlphaTest(out, state.alphaTestFunction);
    out += "}\n";
}

FixedFunctionProgramNeeds GetFixedFunctionProgramNeeds(const FixedFunctionStateGLES20& state)
{
    // The normal is read only by the lights; the texture coordinates and their varyings are one
    // per unit; both fog varyings are read by the fragment text whenever fog is on.
    const bool lit = state.lightingEnabled && state.GetActiveLightCount() > 0;
    FixedFunctionProgramNeeds needs;
    needs.attributes = 1 + (lit ? 1 : 0) + (state.useUniformInsteadOfVertexColor ? 0 : 1) + UnitCount(state);
    needs.varyingVectors = 1 + (state.fogMode > kFogDisabled ? 2 : 0) + UnitCount(state);
    return needs;
}

bool FixedFunctionProgramFitsDevice(const FixedFunctionStateGLES20& state, int maxVertexAttributes,
                                    int maxVaryingVectors)
{
    const FixedFunctionProgramNeeds needs = GetFixedFunctionProgramNeeds(state);
    // Needing exactly what the device has still fits.
    if (needs.attributes <= maxVertexAttributes && needs.varyingVectors <= maxVaryingVectors)
        return true;
    ErrorString(FormatString("GLSL: the fixed-function program for %d texture units, %d lights, fog mode %d and a "
                             "%s colour needs %d vertex attributes and %d varying vectors; the device has %d and %d, "
                             "so what it draws is left out",
                             UnitCount(state), state.lightingEnabled ? state.GetActiveLightCount() : 0,
                             int(state.fogMode), state.useUniformInsteadOfVertexColor ? "uniform" : "vertex",
                             needs.attributes, needs.varyingVectors, maxVertexAttributes, maxVaryingVectors));
    return false;
}

// Appends one assignment to `color` or to a part of it. The expression's type has to match the
// swizzle on the left, which is why `part` may be widened before either is written.
void EmitTextureCombiner(std::string& out, int unit, uint32_t combiner, CombinerPart part)
{
    const DecodedTextureCombiner decoded = DecodeTextureCombiner(combiner, false);
    if (decoded.operation == kCombDot3 || decoded.operation == kCombDot3RGBA)
    {
        // The dot products make the whole colour; an alpha part has nothing left to write.
        if (part == kCombinerPartAlpha)
            return;
        part = kCombinerPartRGBA;
    }
    std::string expression;
    if (!CombinerExpression(expression, decoded, unit, part))
    {
        ErrorString(FormatString("Error: Unsupported combiner operation %d\n", decoded.operation));
        // White in the type of the part keeps the shader compilable after the error is logged.
        expression = std::string(kPartTypes[part]) + "(1.0)";
    }
    out += std::string("        color") + kPartSwizzles[part] + " = " + expression;
    // A scale of 2 appends " * float(2.0)"; a scale of 1 needs no factor.
    if (decoded.scale != 1)
        out += " * float(" + Number(decoded.scale) + ".0)";
    out += ";\n";
}

// Appends a source with its modifier and cuts it to the form of the part. One minus the texture's
// alpha, wanted as rgb, becomes "(vec4(1.0) - texture).aaa". The parentheses make the swizzle
// apply to the whole difference.
void EmitCombinerSource(std::string& out, int unit, CombinerPart part, int modifier, int source)
{
    out += "(";
    if (modifier == kCombModOneMinusValue || modifier == kCombModOneMinusAlpha)
        out += "vec4(1.0) - ";
    switch (source)
    {
        case kCombSrcPrevious: out += "prev"; break;
        case kCombSrcTexture: out += "texture"; break;
        case kCombSrcConstant: out += "_glesTextureEnvColor" + Number(unit); break;
        case kCombSrcPrimaryColor: out += "v_color"; break;
        default:
            ConsolePrintf("Error: Unsupported combiner source %d\n", source);
            // A vec4 like the known sources, so the modifier before it and the swizzle after it
            // still work.
            out += "vec4(1.0)";
            break;
    }
    out += ")";
    // A modifier past the four known ones stands for the value itself; it still needs the form of
    // the part, or a vec4 would land where a vec3 or float is wanted.
    const bool alphaReplicated = modifier == kCombModAlpha || modifier == kCombModOneMinusAlpha;
    if (part == kCombinerPartAlpha)
        out += ".a";
    else if (part == kCombinerPartRGB)
        out += alphaReplicated ? ".aaa" : ".rgb";
    else
        out += alphaReplicated ? ".aaaa" : ".rgba";
}
