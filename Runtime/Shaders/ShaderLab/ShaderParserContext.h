#pragma once
// What the grammar's actions build on between tokens: the shader being parsed, the state stack and
// the records of the construct being read. Process-wide; ParseShaderSource sets it up and empties
// it again, so nothing of an abandoned parse outlives the call.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ParserRecords.h"

namespace ShaderLab
{
struct ShaderParserContext
{
    // Frees every record of the parse that was not handed out.
    void Reset();

    ParserShader* shader = nullptr;
    int renderer = 0;
    std::deque<std::unique_ptr<ParserShaderState>> states;
    // Of the pass being read, by program kind; a block outside a pass fills them for the next
    // pass to clear.
    std::unique_ptr<ParserProgram> programs[ParserPass::kProgramKindCount];
    std::unique_ptr<ParserProgram> program; // the program block being read
    std::unique_ptr<ParserSubProgram> subProgram; // null while the block is excluded
    bool excluded = false;
    std::vector<std::unique_ptr<ParserBasePass>> passes; // of the subshader being read
    std::unique_ptr<ParserGrabPass> grabPass;
    std::vector<ParserTextureStage> stages; // of the pass being read
    ParserTextureStage stage;
    std::vector<std::string> attributes; // of the property being read
    float vectorDefault[4] = {};
    ParserTextureData textureData;
    ParserTagMap tags; // of the tag list being read
    ParserChannelBindings bindings;
    std::vector<std::string> keywordNames;
};

ShaderParserContext& GetShaderParserContext();

}  // namespace ShaderLab
