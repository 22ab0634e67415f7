#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"

#include "Runtime/Core/GLSL/GLSLText.h"

namespace
{
// Below this version declarations say "varying"; from it on "in" and "out".
constexpr int kInOutVersion = 150;

// [premultiplied][version >= 150]
const char* const kVertexDeclarations[2][2] = {
    {"uniform highp vec4 _orvun_FogParams;\nvarying lowp float _orvun_FogVar;\n",
     "uniform highp vec4 _orvun_FogParams;\nout lowp float _orvun_FogVar;\n"},
    {"uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
     "varying lowp vec4 _orvun_FogColorPreMul;\nvarying lowp vec4 _orvun_FogVar;\n",
     "uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
     "out lowp vec4 _orvun_FogColorPreMul;\nout lowp vec4 _orvun_FogVar;\n"},
};

const char* const kFragmentDeclarations[2][2] = {
    {"uniform lowp vec4 _orvun_FogColor;\nvarying lowp float _orvun_FogVar;\n",
     "uniform lowp vec4 _orvun_FogColor;\nin lowp float _orvun_FogVar;\n"},
    {"varying lowp vec4 _orvun_FogColorPreMul;\nvarying lowp vec4 _orvun_FogVar;\n",
     "in lowp vec4 _orvun_FogColorPreMul;\nin lowp vec4 _orvun_FogVar;\n"},
};

#define ORVUN_FOG_PREMULTIPLY "  _orvun_FogColorPreMul = _orvun_FogColor * (vec4(1.0)-_orvun_FogVar);\n"

// [fog mode - 1][premultiplied]
const char* const kVertexFogComputation[3][2] = {
    {"  _orvun_FogVar = clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0);\n",
     "  _orvun_FogVar = vec4(clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0)); "
     "_orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
    {"  float _patchFog = _orvun_FogParams.y * gl_Position.z;\n"
     "  _orvun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _orvun_FogParams.y * gl_Position.z;\n"
     "  _orvun_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
    {"  float _patchFog = _orvun_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
     "  _orvun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _orvun_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
     "  _orvun_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
};

#undef ORVUN_FOG_PREMULTIPLY

const char* const kFragmentBlend[2] = {
    "  _patchFragColor.rgb = mix (_orvun_FogColor.rgb, _patchFragColor.rgb, _orvun_FogVar); ",
    "  _patchFragColor = _patchFragColor * _orvun_FogVar + _orvun_FogColorPreMul; ",
};

const char kLocalColor[] = "_patchFragColor";
const char kLocalDeclaration[] = "lowp vec4 _patchFragColor;\n";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool PatchVertexFog(std::string& vertex, int fogMode, bool premultiplied)
{
    size_t position = vertex.find("gl_Position");
    if (position == std::string::npos || !SkipToStatementEnd(vertex, position))
        return false;
    if (fogMode >= kFogLinear && fogMode <= kFogExp2)
        vertex.insert(position, kVertexFogComputation[fogMode - 1][premultiplied]);
    return true;
}

bool PatchFragmentFog(std::string& fragment, bool premultiplied)
{
    std::string output = "gl_FragData[0]";
    size_t found = fragment.find(output);
    if (found == std::string::npos)
    {
        output = "gl_FragColor";
        found = fragment.find(output);
    }
    if (found == std::string::npos)
        return false;
    ReplaceAll(fragment, output, kLocalColor, 0);
    size_t statementEnd = found;
    if (!SkipToStatementEnd(fragment, statementEnd))
        return false;

    // The local colour is declared at the start of the statement that first writes the output.
    size_t declaration = fragment.find_last_of("{;", found);
    declaration = declaration == std::string::npos ? 0 : declaration + 1;
    while (declaration < found && IsSpace(fragment[declaration]))
        ++declaration;
    fragment.insert(declaration, kLocalDeclaration);
    statementEnd += sizeof(kLocalDeclaration) - 1;

    fragment.insert(statementEnd, std::string(kFragmentBlend[premultiplied]) + output + " = _patchFragColor;\n");
    return true;
}
}

bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode, bool premultiplied)
{
    const size_t vertexInsertion = SkipPreprocessorLines(vertex, 0);
    const size_t fragmentInsertion = SkipPreprocessorLines(fragment, 0);
    const int version = GetGLSLVersion(premultiplied ? vertex : fragment, 0);
    const bool inOut = version >= kInOutVersion;
    vertex.insert(vertexInsertion, kVertexDeclarations[premultiplied][inOut]);
    fragment.insert(fragmentInsertion, kFragmentDeclarations[premultiplied][inOut]);
    return PatchVertexFog(vertex, fogMode, premultiplied) && PatchFragmentFog(fragment, premultiplied);
}

bool CanAddFogVaryings(const std::string& vertex, int maxVaryingVectors)
{
    int varyings = 0;
    for (size_t at = vertex.find("varying "); at != std::string::npos; at = vertex.find("varying ", at + 1))
        ++varyings;
    return varyings + 2 <= maxVaryingVectors;
}
