#pragma once
// What the shader-language parser produces: plain records that the shader build turns into the
// runtime shader. Owned along the tree: the shader owns its subshaders, a subshader its passes.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"

namespace ShaderLab
{
struct ParserTextureData
{
    std::string matrixName;
    std::string defaultTextureName;
    int dimension = kTexDimAny;
    int texGenMode = 0;
};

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

typedef std::map<int, int> ParserTagMap; // tag-name id to tag-value id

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
