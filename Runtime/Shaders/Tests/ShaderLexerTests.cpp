/*
 * Feeds short shader texts to the lexer and compares the tokens, the line counter and the recorded
 * messages with fixed expectations. Lex sets the input, pulls tokens until kind 0 and copies each
 * value into a Token, so that whole vectors can be compared. The lexer is driven through free
 * functions and shared state, not through an object, so SetUp has to create the string allocator
 * and connect the error list before a test lexes, and TearDown undoes both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLab/ShaderLexer.h"

using namespace ShaderLab;

namespace
{
struct Token
{
    int kind;
    std::string value; // the integer, the number or the text; empty for the others

    bool operator==(const Token& other) const { return kind == other.kind && value == other.value; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison of tokens fails; without it
// a Token would be printed as raw bytes.
void PrintTo(const Token& token, std::ostream* out)
{
    *out << "{" << token.kind << ", \"" << token.value << "\"}";
}

// The range test relies on the order of the token constants: a kind that carries no integer must
// not be numbered between CULLMODE and TEXGENMODE, or Lex would read value.i for it.
bool CarriesInteger(int kind)
{
    return kind == TEXTUREDIMENSION || (kind >= CULLMODE && kind <= TEXGENMODE);
}

typedef std::vector<Token> Tokens;

class ShaderLexerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateParserStringAllocator();
        SetParseErrors(&m_Errors);
    }
    // The error list is a member of the fixture, so the lexer is cut off from it before the
    // fixture is destroyed.
    void TearDown() override
    {
        SetParseErrors(nullptr);
        LexerReleaseInput();
        DestroyParserStringAllocator();
    }

    std::vector<Token> Lex(const std::string& source)
    {
        LexerSetInput(source.data(), source.size());
        std::vector<Token> tokens;
        while (int kind = LexerNextToken())
        {
            const TokenValue& value = LexerGetTokenValue();
            Token token{kind, ""};
            if (CarriesInteger(kind))
                token.value = std::to_string(value.i);
            else if (kind == NUMBER)
            {
                char text[32];
                // The %g format drops trailing zeros, so the source 3. is expected as 3 and -.5 as
                // -0.5.
                snprintf(text, sizeof text, "%g", double(value.f));
                token.value = text;
            }
            else if (kind == IDENTIFIER || kind == STRING || kind == BRACKETNAME)
            {
                // The text is copied up to its first NUL, and only then released to the parser's
                // allocator.
                token.value = value.s;
                ReleaseParserString(value.s);
            }
            tokens.push_back(token);
        }
        return tokens;
    }

    // Gives line:message for each entry, with (w) after a warning, as in 2:Check this (w).
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const ShaderError& error : m_Errors)
            messages.push_back(std::to_string(error.line) + ":" + error.message + (error.warning ? " (w)" : ""));
        return messages;
    }

    ShaderErrors m_Errors;
};

struct LexCase
{
    const char* source;
    std::vector<Token> tokens;
};

TEST_F(ShaderLexerTest, TokensByModeLongestMatchAndRuleOrder)
{
    // Words change meaning with the mode: Off is FALSE in general but FOGMODE 0 inside Fog, and
    // Zero is BLENDFACTOR 0 outside Stencil but STENCILOPERATION 1 inside. The longest match wins,
    // so SubShaders and #linex are identifiers. ColorMask gives A the value 1 and RGB 14, which
    // makes rgba 15. Channels are numbered from a base: TexCoord7 is 5 + 7 = 12 and Attr15 is 13 +
    // 15 = 28.
    const LexCase cases[] = {
        {"subshader SUBSHADER SubShader SubShaders", {{SUBSHADER, ""}, {SUBSHADER, ""}, {SUBSHADER, ""},
                                                      {IDENTIFIER, "SubShaders"}}},
        {"#linex", {{IDENTIFIER, "#linex"}}},
        {"2D 2 2.5 -.5 - 3.", {{TEXTUREDIMENSION, "2"}, {NUMBER, "2"}, {NUMBER, "2.5"}, {NUMBER, "-0.5"},
                                {'-', ""}, {NUMBER, "3"}}},
        {"Pass { Blend Zero One }", {{PASS, ""}, {'{', ""}, {BLEND, ""}, {BLENDFACTOR, "0"}, {BLENDFACTOR, "1"},
                                     {'}', ""}}},
        {"Stencil { Zero Pass Keep Less } Zero", {{STENCIL, ""}, {'{', ""}, {STENCILOPERATION, "1"},
                                                  {STENCILPASS, ""}, {STENCILOPERATION, "0"}, {COMPAREFUNC, "2"},
                                                  {'}', ""}, {BLENDFACTOR, "0"}}},
        {"Off Fog { Mode Off Global } Off", {{FALSE, ""}, {FOG, ""}, {'{', ""}, {MODE, ""}, {FOGMODE, "0"},
                                            {FOGMODE, "-1"}, {'}', ""}, {FALSE, ""}}},
        {"ColorMask RGB", {{COLORMASK, ""}, {COLORMASKVALUE, "14"}}},
        {"ColorMask A", {{COLORMASK, ""}, {COLORMASKVALUE, "1"}}},
        {"ColorMask 0", {{COLORMASK, ""}, {COLORMASKVALUE, "0"}}},
        {"ColorMask RGBX", {{COLORMASK, ""}, {IDENTIFIER, "RGBX"}}},
        {"ColorMask Off rgba", {{COLORMASK, ""}, {FALSE, ""}, {COLORMASKVALUE, "15"}}},
        {"ZTest [_ZTest] SetTexture Cull Back Less",
         {{ZTEST, ""}, {BRACKETNAME, "_ZTest"}, {IDENTIFIER, "SetTexture"}, {CULL, ""}, {CULLMODE, "2"},
          {COMPAREFUNC, "2"}}},
        {"ZTest [_ZTest] Blend Less", {{ZTEST, ""}, {BRACKETNAME, "_ZTest"}, {BLEND, ""}, {IDENTIFIER, "Less"}}},
        {"Int Float SetTexture { Float Int Keywords Any }",
         {{FLOAT, ""}, {FLOAT, ""}, {SETTEXTURE, ""}, {'{', ""}, {FLOAT, ""}, {FLOAT, ""}, {KEYWORDS, ""},
          {TEXTUREDIMENSION, "5"}, {'}', ""}}},
        {"ZTest LEqual Less", {{ZTEST, ""}, {COMPAREFUNC, "4"}, {IDENTIFIER, "Less"}}},
        {"SetTexture [_Main] { Combine Texture  Alpha }",
         {{SETTEXTURE, ""}, {BRACKETNAME, "_Main"}, {'{', ""}, {COMBINE, ""}, {COMBINERSOURCE, "1"},
          {IDENTIFIER, "Alpha"}, {'}', ""}}},
        {"SetTexture { combine previous alpha * one - constant double }",
         {{SETTEXTURE, ""}, {'{', ""}, {COMBINE, ""}, {COMBINERSOURCE, "4"}, {'*', ""}, {ONE, ""}, {'-', ""},
          {COMBINERSOURCE, "2"}, {DOUBLE, ""}, {'}', ""}}},
        {"SetTexture { Bind Vertex } Bind Vertex Color",
         {{SETTEXTURE, ""}, {'{', ""}, {BIND, ""}, {IDENTIFIER, "Vertex"}, {'}', ""}, {BIND, ""},
          {CHANNEL, "1"}, {COLOR, ""}}},
        {"Bind \"c\", Attr15 Bind x, TexCoord7",
         {{BIND, ""}, {STRING, "c"}, {',', ""}, {CHANNEL, "28"}, {BIND, ""}, {IDENTIFIER, "x"}, {',', ""},
          {CHANNEL, "12"}}},
        {"SetTexture { TexGen CubeNormal } Cube { TexGen SphereMap }",
         {{SETTEXTURE, ""}, {'{', ""}, {TEXGEN, ""}, {TEXGENMODE, "5"}, {'}', ""}, {TEXTUREDIMENSION, "4"},
          {'{', ""}, {TEXGEN, ""}, {TEXGENMODE, "1"}, {'}', ""}}},
        {"ColorMaterial ?\n! AmbientAndDiffuse Emission", {{COLORMATERIAL, ""}, {COLORMATERIALMODE, "2"},
                                                            {EMISSION, ""}}},
        {"[_A b(1,2).] [1] [x", {{BRACKETNAME, "_A b(1,2)."}, {'[', ""}, {NUMBER, "1"}, {']', ""}, {'[', ""},
                                 {IDENTIFIER, "x"}}},
        {"\"a // b\" // c\n\"", {{STRING, "a // b"}, {'"', ""}}},
        {"a /* /* */ */ b", {{IDENTIFIER, "a"}, {IDENTIFIER, "b"}}},
    };
    for (const LexCase& test : cases)
        EXPECT_EQ(test.tokens, Lex(test.source)) << test.source;
    // An unclosed bracket or a lone quote is a plain character token to the lexer, not an error.
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderLexerTest, NulByteEndsTheTokenStream)
{
    // The length 9 keeps the NUL and the second Pass in the string; without it the literal would
    // be cut at the NUL.
    const std::string source("Pass\0Pass", 9);
    EXPECT_EQ((Tokens{{PASS, ""}}), Lex(source));
}

TEST_F(ShaderLexerTest, LinesAndDirectives)
{
    struct LineCase
    {
        std::string source;
        int lineAtEnd;
    };
    const LineCase cases[] = {
        {"a\r\nb\n\rc\rd\ne", 5},
        {"\"one\ntwo\nthree\"", 3},
        {"/* \r\n \r \n * / */", 4},
        {"#line 1 2\n", 12},
        {"#line\n", 0},
        {"#line 7x", 7},
        {"#line " + std::string(300, '9') + "\n\n", 2147483647},
        {"#line 4\n\n", 5},
    };
    for (const LineCase& test : cases)
    {
        Lex(test.source);
        EXPECT_EQ(test.lineAtEnd, LexerGetCurrentLine()) << test.source;
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderLexerTest, WarningAndErrorDirectivesAreRecordedUnprefixed)
{
    EXPECT_EQ((Tokens{{IDENTIFIER, "a"}}), Lex("\n#warning \tCheck this\r\n#error Bad\na"));
    EXPECT_EQ(4, LexerGetCurrentLine());
    const std::vector<std::string> expected = {"2:Check this (w)", "3:Bad"};
    EXPECT_EQ(expected, Messages());
}

TEST_F(ShaderLexerTest, LexerErrorsEndTheStream)
{
    struct ErrorCase
    {
        std::string source;
        const char* message;
    };
    // Comments nest, so one closing mark for two openings leaves the first case open, and a NUL
    // inside a comment ends the input there. The message of #warning or #error has to be followed
    // by a newline.
    const ErrorCase cases[] = {
        {"a\n/* /* */", "Parse error: Block comment not closed (EOF in comment)"},
        {std::string("/* \0 */", 7), "Parse error: Block comment not closed (EOF in comment)"},
        {"#warning\nPass", "Parse error: #warning not terminated"},
        {"#warning Check", "Parse error: #warning not terminated"},
        {"#error  ", "Parse error: #error not terminated"},
        {"#line 3", "Parse error: EOF in #LINE directive"},
    };
    for (const ErrorCase& test : cases)
    {
        m_Errors.clear();
        const std::vector<Token> tokens = Lex(test.source);
        // Only the first case has a token ahead of its error; the error itself yields none.
        const bool startsWithA = test.source[0] == 'a';
        EXPECT_EQ(startsWithA ? 1u : 0u, tokens.size()) << test.source;
        ASSERT_EQ(1u, m_Errors.size()) << test.source;
        EXPECT_EQ(test.message, m_Errors.begin()->message);
        EXPECT_FALSE(m_Errors.begin()->warning);
        EXPECT_EQ(0, LexerNextToken()) << "stays stopped";
    }
    m_Errors.clear();
    Lex("a\n/* open");
    EXPECT_EQ(std::vector<std::string>{"2:Parse error: Block comment not closed (EOF in comment)"}, Messages());
}

TEST_F(ShaderLexerTest, HostileInputIsScannedSafely)
{
    const std::string huge(200000, 'x');
    const std::vector<Token> identifier = Lex(huge);
    ASSERT_EQ(1u, identifier.size());
    EXPECT_EQ(huge, identifier[0].value);

    const std::vector<Token> longString = Lex("\"" + huge + "\" [" + huge + "]");
    ASSERT_EQ(2u, longString.size());
    EXPECT_EQ(huge.size(), longString[0].value.size());
    EXPECT_EQ(huge.size(), longString[1].value.size());

    // Many texts kept at once, past the stack's block.
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "word" + std::to_string(i) + " ";
    LexerSetInput(many.data(), many.size());
    std::vector<char*> held;
    while (LexerNextToken() == IDENTIFIER)
        held.push_back(LexerGetTokenValue().s);
    ASSERT_EQ(5000u, held.size());
    EXPECT_STREQ("word4999", held.back());
    // Released last first, the reverse of the order in which the texts were made.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        ReleaseParserString(*it);

    EXPECT_EQ((Tokens{{'"', ""}, {IDENTIFIER, "unterminated"}}), Lex("\"unterminated"));
    // The token is a STRING, but Lex copies its value as a C string, so the NUL makes the expected
    // text empty.
    EXPECT_EQ((Tokens{{STRING, ""}}), Lex(std::string("\"\0\"", 3))) << "a string may hold a NUL";
    EXPECT_TRUE(Lex("").empty());
    EXPECT_TRUE(Lex(std::string(1, '\0')).empty());
    Lex(std::string(100000, '-'));
    EXPECT_TRUE(m_Errors.empty());
    std::string nested;
    for (int i = 0; i < 50000; ++i)
        nested += "/*";
    Lex(nested);
    // However deep the nesting, the end of input is reported once.
    EXPECT_EQ(1u, m_Errors.size());
}

}  // namespace
