#pragma once
// What the shader-language parser produces: plain records that the shader build turns into the
// runtime shader. Owned along the tree: the shader owns its subshaders, a subshader its passes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ParserShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"
#include "Runtime/Shaders/ShaderLab/TextureStage.h"

namespace ShaderLab
{
struct ParserProperty
{
    enum Type
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4,
    };
    enum Flags
    {
        kHideInInspector = 1,
        kPerRendererData = 2,
    };

    std::string name;
    std::string description;
    std::vector<std::string> attributes; // the bracketed ones other than the two flags
    int type = kColor;
    unsigned flags = 0;
    float values[4] = {}; // range: default, minimum, maximum
    ParserTextureData texture;
};

class ParserBasePass
{
public:
    enum Kind
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2,
    };

    virtual ~ParserBasePass() = default;

    int kind;
    std::string name;

protected:
    explicit ParserBasePass(int passKind) : kind(passKind) {}
};

// A reference to another shader's pass: shader name, "/", pass name.
class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(std::string reference) : ParserBasePass(kUsePass) { name = std::move(reference); }
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kGrabPass) {}

    std::string textureName; // empty: the default target
    ParserTagMap tags;
};


struct ParserValueParam
{
    enum Kind
    {
        kFloat = 0,
        kInt = 1,
        kBool = 2,
    };
    std::string name;
    int kind;
    int index;
    int componentCount;
};

struct ParserMatrixParam
{
    std::string name;
    int index;
    int rowCount;
};

struct ParserTextureParam
{
    std::string name;
    int index;
    int samplerUnit;
    int dimension;
};

struct ParserBufferParam
{
    std::string name;
    int index;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserValueParam> valueParams;
    int size;
};

struct ParserConstantBufferBinding
{
    std::string name;
    int index;
};

// One compiled variant of a program block. Numbers come as the source wrote them.
class ParserSubProgram
{
public:
    // Clears the set, then sets the bit of each name.
    void SetKeywords(const std::vector<std::string>& names);
    // The value and matrix adders fill the last constant buffer once there is one.
    void AddValueParam(const char* name, int kind, float index, float componentCount);
    void AddMatrixParam(const char* name, float index, float rowCount);
    void AddTextureParam(const char* name, float index, float samplerUnit, int dimension);
    void AddBufferParam(const char* name, float index);
    void AddConstantBuffer(const char* name, float size);
    void AddConstantBufferBinding(const char* name, float index);

    std::string programText; // its first characters name the program's kind
    ParserChannelBindings channels; // not validated
    ShaderKeywordSet keywords;
    std::vector<ParserValueParam> valueParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserConstantBufferBinding> constantBufferBindings;
};

// The compiled variants of one program kind, in source order.
struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

// The parser's stage has the runtime stage's fields and defaults.
typedef TextureStage ParserTextureStage;

// A normal pass: the state in force at its closing brace (whose name is the pass's), its texture
// stages and its programs by kind.
class ParserPass : public ParserBasePass
{
public:
    enum ProgramKind
    {
        kProgramVertex = 1,
        kProgramFragment = 2,
        kProgramGeometry = 3,
        kProgramHull = 4,
        kProgramDomain = 5,
        kProgramKindCount = 6, // slot 0 stays empty
    };

    explicit ParserPass(const ParserShaderState& passState) : ParserBasePass(kNormal), state(passState)
    {
        name = state.name;
    }

    ParserShaderState state;
    std::vector<ParserTextureStage> stages;
    std::unique_ptr<ParserProgram> programs[kProgramKindCount];
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ParserTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditorName;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies; // dependency name, shader name
    bool noFallback = false;
};

}  // namespace ShaderLab
