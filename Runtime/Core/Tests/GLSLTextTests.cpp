/*
 * Checks the small text routines that shader patching needs: finding the version, stepping over
 * directives and statements, replacing text, recognising array uniforms and counting varyings.
 * Each works on plain strings and offsets, so the tests compare exact positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/GLSL/GLSLText.h"
#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"

namespace
{
TEST(GLSLTextTest, VersionDirective)
{
    struct Case
    {
        const char* text;
        int version;
    };
    // The directive counts only when nothing but white space stands before it. Spaces after the #
    // are allowed, and the space before the number may be missing.
    const Case cases[] = {
        {"#version 300 es\nvoid main(){}", 300},
        {"  \n\t#  version   150\n", 150},
        {"#version100", 100},
        {"void main(){}\n#version 300\n", 0},
        {"#define X 1\n#version 300\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.version, GetGLSLVersion(c.text, 0));
    }
}

TEST(GLSLTextTest, SkipPreprocessorLinesStopsAtTheFirstStatement)
{
    const std::string text = "#version 300 es\n#define A 1\r  \n #define B\nuniform vec4 x;\n#define C\n";
    EXPECT_EQ(text.find("uniform"), SkipPreprocessorLines(text, 0));
    // A directive ended by a carriage return alone.
    EXPECT_EQ(std::string("#define A\rvoid").find("void"), SkipPreprocessorLines("#define A\rvoid", 0));
    EXPECT_EQ(0u, SkipPreprocessorLines("void main(){}", 0));
    EXPECT_EQ(9u, SkipPreprocessorLines("#define A", 0));
}

TEST(GLSLTextTest, SkipToStatementEndPassesSemicolonAndLineBreaks)
{
    std::string text = "a = b;\r\n\n  c;";
    size_t position = 0;
    EXPECT_TRUE(SkipToStatementEnd(text, position));
    EXPECT_EQ(text.find("  c"), position);
    // The semicolon after c is found, yet the result is false because nothing follows it: true
    // means that there is more text at the new position.
    EXPECT_FALSE(SkipToStatementEnd(text, position));
    EXPECT_EQ(text.size(), position);
    position = 0;
    EXPECT_FALSE(SkipToStatementEnd("no statement end", position));
}

TEST(GLSLTextTest, ReplaceAllContinuesAfterEachReplacement)
{
    std::string text = "aXa aXa";
    // The replacement contains the searched text, so searching the inserted part again would never
    // end.
    ReplaceAll(text, "a", "aa", 0);
    EXPECT_EQ("aaXaa aaXaa", text);
    text = "x.x.x";
    // The search starts at offset 1 and so leaves the first x alone.
    ReplaceAll(text, "x", "y", 1);
    EXPECT_EQ("x.y.y", text);
}

TEST(GLSLTextTest, ArrayUniforms)
{
    struct Case
    {
        const char* name;
        int size;
        bool isArray;
        bool endsWithIndex;
    };
    // A size above 1 is enough to make an array. With size 1 the name must end in "[0]" and have
    // something before it.
    const Case cases[] = {
        {"lights[0]", 1, true, true}, {"lights", 4, true, false}, {"color", 1, false, false},
        {"[0]", 1, false, false},     {"a[0]", 1, true, true},    {"a[1]", 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with the opposite of the expected value, so a call that fails to write the flag
        // is caught.
        bool endsWithIndex = !c.endsWithIndex;
        EXPECT_EQ(c.isArray, IsArrayUniform(c.name, std::string(c.name).size(), c.size, endsWithIndex));
        EXPECT_EQ(c.endsWithIndex, endsWithIndex);
    }
}

std::string VertexWithVaryings(int count)
{
    std::string text = "attribute vec4 v;\n";
    for (int i = 0; i < count; ++i)
        text += "varying vec4 v" + std::to_string(i) + ";\n";
    return text + "void main() { gl_Position = v; }\n";
}

TEST(GLSLTextTest, FogVaryingsFitWhenTwoMoreStayWithinTheMaximum)
{
    // 6 + 2 = 8 just fits, while 7 + 2 = 9 does not. The attribute in the generated text is not
    // counted.
    EXPECT_TRUE(CanAddFogVaryings(VertexWithVaryings(6), 8));
    EXPECT_FALSE(CanAddFogVaryings(VertexWithVaryings(7), 8));
    EXPECT_TRUE(CanAddFogVaryings(VertexWithVaryings(0), 2));
}
}
