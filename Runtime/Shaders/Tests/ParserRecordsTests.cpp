/*
 * Checks the default values of the parser's property record, and that passes kept in one list can
 * still be told apart by their kind.
 */
#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderLab/ParserRecords.h"

namespace
{
TEST(ParserRecordsTest, DefaultsAndPassKinds)
{
    const ShaderLab::ParserProperty property;
    EXPECT_EQ(5, property.texture.dimension) << "any dimension";
    EXPECT_EQ(0, property.texture.texGenMode);
    EXPECT_EQ(0.0f, property.values[3]);

    ShaderLab::ParserShader shader;
    shader.subShaders.emplace_back(new ShaderLab::ParserSubShader());
    ShaderLab::ParserSubShader& subShader = *shader.subShaders.back();
    // The text given to a use pass ends up in name, the same field that stays empty for a grab
    // pass.
    subShader.passes.emplace_back(new ShaderLab::ParserUsePass("Other/BASE"));
    subShader.passes.emplace_back(new ShaderLab::ParserGrabPass());
    EXPECT_EQ(ShaderLab::ParserBasePass::kUsePass, subShader.passes[0]->kind);
    EXPECT_EQ("Other/BASE", subShader.passes[0]->name);
    EXPECT_EQ(ShaderLab::ParserBasePass::kGrabPass, subShader.passes[1]->kind);
    EXPECT_TRUE(subShader.passes[1]->name.empty());
    EXPECT_FALSE(shader.noFallback);
}

}  // namespace
