// Every "!!GLES" program the sample ships, checked by an independent GLSL ES 1.00 compiler
// (glslangValidator) in the two stages the device makes of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "ShaderLabFixture.h"
#include "Testing/TempFolder.h"

namespace
{
constexpr char kGLESPrefix[] = "!!GLES";

struct Validation
{
    int status;
    std::string output;
};

Validation Validate(const std::string& path)
{
    Validation result{-1, ""};
    FILE* pipe = popen(("glslangValidator '" + path + "' 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe))
        result.output += buffer;
    result.status = pclose(pipe);
    return result;
}

// The program texts of every compiled block of the source, in order.
std::vector<std::string> ProgramTexts(const ShaderLab::ParserShader& shader)
{
    std::vector<std::string> texts;
    for (const auto& subShader : shader.subShaders)
        for (const auto& pass : subShader->passes)
        {
            if (pass->kind != ShaderLab::ParserBasePass::kNormal)
                continue;
            for (const auto& program : static_cast<const ShaderLab::ParserPass&>(*pass).programs)
                if (program)
                    for (const auto& subProgram : program->subPrograms)
                        texts.push_back(subProgram->programText);
        }
    return texts;
}

using SampleShaderProgramsTest = ShaderLabTest;

// Every program of every shader in the folder, both stages at both precisions; checked counts them.
void CheckPrograms(const std::string& shaders, TempFolder& folder, int& checked)
{
    for (const auto& entry : std::filesystem::directory_iterator(shaders))
    {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        std::string source;
        ASSERT_TRUE(ReadWholeFile(source, path));
        ShaderErrors errors;
        std::unique_ptr<ShaderLab::ParserShader> shader =
            ShaderLab::ParseShaderSource(source.data(), source.size(), kGfxRendererOpenGLES20Mobile, errors);
        ASSERT_TRUE(shader);
        ASSERT_FALSE(HasShaderErrors(errors));
        for (const std::string& text : ProgramTexts(*shader))
        {
            ASSERT_EQ(0u, text.compare(0, sizeof(kGLESPrefix) - 1, kGLESPrefix)) << text;
            std::string common = text.substr(sizeof(kGLESPrefix) - 1);
            const std::string vertexBlock = ExtractDefineBlock("VERTEX", common);
            const std::string fragmentBlock = ExtractDefineBlock("FRAGMENT", common);
            // The fragment stub of a pass has neither block: the vertex program's text holds both.
            if (vertexBlock.empty() && fragmentBlock.empty())
                continue;
            for (bool highp : {false, true})
            {
                std::string fragment = common + fragmentBlock;
                InsertDefaultFragmentPrecision(fragment, highp);
                const std::string stem = folder / ("program" + std::to_string(checked++));
                ASSERT_TRUE(folder.Write(GetFileNameFromPath(stem) + ".vert", common + vertexBlock));
                ASSERT_TRUE(folder.Write(GetFileNameFromPath(stem) + ".frag", fragment));
                for (const char* stage : {".vert", ".frag"})
                {
                    const Validation validation = Validate(stem + stage);
                    EXPECT_EQ(0, validation.status) << stage << (highp ? " highp" : " mediump") << "\n"
                                                    << validation.output;
                }
            }
        }
    }
}

TEST_F(SampleShaderProgramsTest, EveryProgramCompilesAsGLSLES100)
{
    TempFolder folder("glsl");
    int checked = 0;
    CheckPrograms(ORVUN_SAMPLE_SHADERS, folder, checked);
    // Diffuse's base pass with and without vertex lights, each unshadowed, shadowed and shadowed
    // with native samplers, its additive pass for point lights (unshadowed, cube-shadowed) and for
    // spot lights (unshadowed, shadowed, native), its shadow-caster pass (depth, cube distance),
    // its deferred base pass and final pass (LDR, HDR) and its vertex-lit pass, Unlit/Texture,
    // Transparent/Diffuse, the text shader, the sprite shader, Hidden/BlitCopy, the four built-in
    // GUI shaders, the skybox's six passes, the projector's blob, the built-in halo and flare
    // shaders, the deferred lighting shader's two passes of seven variants each, its shadow
    // collector (compared in the shader, native), its depth-normals combine, the two screen-space
    // shadow blurs, the two camera depth shaders, the UI toolkit's four (coloured, its two clip
    // variants, depth only), the Samples level's detail shader's three levels of detail and the
    // stage garden's vertex-coloured particle shader, each at both precisions.
    EXPECT_EQ(64 * 2, checked) << "one program with both stages per sample program variant";
    // The terrain's first and add splat passes, the tree mesh, its imposter, the billboards and
    // the three detail shaders (waving grass, billboard grass, vertex-lit meshes).
    checked = 0;
    CheckPrograms(ORVUN_TERRAIN_SHADERS, folder, checked);
    EXPECT_EQ(8 * 2, checked);
}
}  // namespace
