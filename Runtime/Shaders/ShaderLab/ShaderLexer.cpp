/*
 * Turns shader source into the parser's tokens. LexerSetInput copies the text, then LexerNextToken
 * measures the rules of the current mode at the read position, takes the longest match and either
 * returns a token or, for blanks, comments and directives, goes on. Keywords can switch the mode,
 * which is how one word means different things in a fog block and in a pass. Names and strings are
 * copied into a separate allocator, so they do not depend on the input. The state is one static
 * object, so one text is read at a time; 0 means the end or a failure.
 */
#include "Runtime/Shaders/ShaderLab/ShaderLexer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"

namespace ShaderLab
{
namespace
{
constexpr int kStay = -1;

// One fixed word and what the lexer does on meeting it. Comparison ignores ASCII case, so "zwrite"
// and "ZWrite" are the same word.
struct Keyword
{
    const char* text;
    int token;
    // Handed out as the token's value.i, which tells words with one token apart: Front gives
    // CULLMODE 1, Back CULLMODE 2. Synonyms share both, as 2D and Rect do.
    int value;
    int mode; // the mode it enters, or kStay
    bool initialOnly; // not part of the inclusive modes
};

// The rules' order decides equal lengths, so each table lists its words in the order they win.
const Keyword kInitialKeywords[] = {
    {"Shader", SHADER, 0, kStay, false},
    {"Properties", PROPERTIES, 0, kStay, false},
    {"Range", RANGE, 0, kStay, false},
    {"Float", FLOAT, 0, kStay, true},
    {"Int", FLOAT, 0, kStay, true},
    {"Vector", VECTOR, 0, kStay, true},
    {"Matrix", MATRIX, 0, kStay, true},
    {"Color", COLOR, 0, kStay, false},
    {"2D", TEXTUREDIMENSION, 2, kLexerTextureBlock, true},
    {"3D", TEXTUREDIMENSION, 3, kLexerTextureBlock, true},
    {"Cube", TEXTUREDIMENSION, 4, kLexerTextureBlock, true},
    {"Rect", TEXTUREDIMENSION, 2, kLexerTextureBlock, true},
    {"Any", TEXTUREDIMENSION, 5, kLexerTextureBlock, true},
    {"Category", CATEGORY, 0, kStay, false},
    {"SubShader", SUBSHADER, 0, kStay, false},
    {"Pass", PASS, 0, kLexerInitial, false},
    {"UsePass", USEPASS, 0, kLexerInitial, false},
    {"GrabPass", GRABPASS, 0, kLexerInitial, false},
    {"Fallback", FALLBACK, 0, kStay, false},
    {"Dependency", DEPENDENCY, 0, kStay, false},
    {"CustomEditor", CUSTOMEDITOR, 0, kStay, false},
    {"Tags", TAGS, 0, kStay, false},
    {"Name", NAME, 0, kStay, false},
    {"LOD", LOD, 0, kStay, false},
    {"On", TRUE, 0, kStay, false},
    {"True", TRUE, 0, kStay, false},
    {"Off", FALSE, 0, kStay, false},
    {"False", FALSE, 0, kStay, false},
    {"ZWrite", ZWRITE, 0, kStay, false},
    {"ZTest", ZTEST, 0, kLexerCompareArgument, false},
    {"AlphaTest", ALPHATEST, 0, kLexerCompareArgument, false},
    {"AlphaToMask", ALPHATOMASK, 0, kStay, false},
    {"Cull", CULL, 0, kStay, false},
    {"Front", CULLMODE, 1, kStay, false},
    {"Back", CULLMODE, 2, kStay, false},
    {"Blend", BLEND, 0, kLexerInitial, false},
    {"Zero", BLENDFACTOR, 0, kStay, false},
    {"One", BLENDFACTOR, 1, kStay, false},
    {"DstColor", BLENDFACTOR, 2, kStay, false},
    {"SrcColor", BLENDFACTOR, 3, kStay, false},
    {"OneMinusDstColor", BLENDFACTOR, 4, kStay, false},
    {"SrcAlpha", BLENDFACTOR, 5, kStay, false},
    {"OneMinusSrcColor", BLENDFACTOR, 6, kStay, false},
    {"DstAlpha", BLENDFACTOR, 7, kStay, false},
    {"OneMinusDstAlpha", BLENDFACTOR, 8, kStay, false},
    {"SrcAlphaSaturate", BLENDFACTOR, 9, kStay, false},
    {"OneMinusSrcAlpha", BLENDFACTOR, 10, kStay, false},
    {"ConstantColor", BLENDFACTOR, 1, kStay, false},
    {"OneMinusConstantColor", BLENDFACTOR, 0, kStay, false},
    {"ConstantAlpha", BLENDFACTOR, 1, kStay, false},
    {"OneMinusConstantAlpha", BLENDFACTOR, 0, kStay, false},
    {"BlendOp", BLENDOP, 0, kLexerInitial, false},
    {"Add", BLENDOPVALUE, 0, kStay, false},
    {"Sub", BLENDOPVALUE, 1, kStay, false},
    {"RevSub", BLENDOPVALUE, 2, kStay, false},
    {"Min", BLENDOPVALUE, 3, kStay, false},
    {"Max", BLENDOPVALUE, 4, kStay, false},
    {"LogicalClear", BLENDOPVALUE, 5, kStay, false},
    {"LogicalSet", BLENDOPVALUE, 6, kStay, false},
    {"LogicalCopy", BLENDOPVALUE, 7, kStay, false},
    {"LogicalCopyInverted", BLENDOPVALUE, 8, kStay, false},
    {"LogicalNoop", BLENDOPVALUE, 9, kStay, false},
    {"LogicalInvert", BLENDOPVALUE, 10, kStay, false},
    {"LogicalAnd", BLENDOPVALUE, 11, kStay, false},
    {"LogicalNand", BLENDOPVALUE, 12, kStay, false},
    {"LogicalOr", BLENDOPVALUE, 13, kStay, false},
    {"LogicalNor", BLENDOPVALUE, 14, kStay, false},
    {"LogicalXor", BLENDOPVALUE, 15, kStay, false},
    {"LogicalEquiv", BLENDOPVALUE, 16, kStay, false},
    {"LogicalAndReverse", BLENDOPVALUE, 17, kStay, false},
    {"LogicalAndInverted", BLENDOPVALUE, 18, kStay, false},
    {"LogicalOrReverse", BLENDOPVALUE, 19, kStay, false},
    {"LogicalOrInverted", BLENDOPVALUE, 20, kStay, false},
    {"ColorMask", COLORMASK, 0, kLexerColorMaskArgument, false},
    {"Offset", OFFSET, 0, kStay, false},
    {"Lighting", LIGHTING, 0, kStay, false},
    {"SeparateSpecular", SEPARATESPECULAR, 0, kStay, false},
    {"ColorMaterial", COLORMATERIAL, 0, kLexerColorMaterialArgument, false},
    {"Material", MATERIAL, 0, kStay, false},
    {"Ambient", AMBIENT, 0, kStay, false},
    {"Diffuse", DIFFUSE, 0, kStay, false},
    {"Specular", SPECULAR, 0, kStay, false},
    {"Emission", EMISSION, 0, kStay, false},
    {"Shininess", SHININESS, 0, kStay, false},
    {"Fog", FOG, 0, kLexerFogBlock, false},
    {"Stencil", STENCIL, 0, kLexerStencilBlock, false},
    {"BindChannels", BINDCHANNELS, 0, kStay, false},
    {"Bind", BIND, 0, kLexerBindArgument, false},
    {"SetTexture", SETTEXTURE, 0, kLexerTextureBlock, true},
    {"Program", PROGRAM, 0, kLexerInitial, false},
    {"SubProgram", SUBPROGRAM, 0, kLexerInitial, false},
    {"Keywords", KEYWORDS, 0, kStay, true},
    {"ConstBuffer", CONSTBUFFER, 0, kStay, true},
    {"BindCB", BINDCB, 0, kStay, true},
    {"SetBuffer", SETBUFFER, 0, kStay, true},
    {"VectorInt", VECTORINT, 0, kStay, true},
    {"ScalarInt", SCALARINT, 0, kStay, true},
    {"VectorBool", VECTORBOOL, 0, kStay, true},
    {"ScalarBool", SCALARBOOL, 0, kStay, true},
};

// Stands alone, without the initial words, so "Pass" is a plain identifier here. The two-word
// sources win by length: "Previous Alpha" is 14 characters against 8 for "Previous". A match needs
// exactly one blank between the words.
const Keyword kTextureKeywords[] = {
    {"SetTexture", SETTEXTURE, 0, kStay, false},
    {"Bind", BIND, 0, kStay, false},
    {"ConstantColor", CONSTANTCOLOR, 0, kStay, false},
    {"Combine", COMBINE, 0, kStay, false},
    {"Previous", COMBINERSOURCE, 0, kStay, false},
    {"Texture", COMBINERSOURCE, 1, kStay, false},
    {"Constant", COMBINERSOURCE, 2, kStay, false},
    {"Primary", COMBINERSOURCE, 3, kStay, false},
    {"Previous Alpha", COMBINERSOURCE, 4, kStay, false},
    {"Texture Alpha", COMBINERSOURCE, 5, kStay, false},
    {"Constant Alpha", COMBINERSOURCE, 6, kStay, false},
    {"Primary Alpha", COMBINERSOURCE, 7, kStay, false},
    {"One", ONE, 0, kStay, false},
    {"Double", DOUBLE, 0, kStay, false},
    {"Quad", QUAD, 0, kStay, false},
    {"Lerp", LERP, 0, kStay, false},
    {"Dot3", DOT3, 0, kStay, false},
    {"Dot3rgba", DOT3RGBA, 0, kStay, false},
    {"LightmapMode", LIGHTMAPMODE, 0, kStay, false},
    {"TexGen", TEXGEN, 0, kLexerTexGenArgument, false},
    {"2D", TEXTUREDIMENSION, 2, kStay, false},
    {"3D", TEXTUREDIMENSION, 3, kStay, false},
    {"Cube", TEXTUREDIMENSION, 4, kStay, false},
    {"Rect", TEXTUREDIMENSION, 2, kStay, false},
    {"Any", TEXTUREDIMENSION, 5, kStay, false},
    {"Float", FLOAT, 0, kStay, false},
    {"Int", FLOAT, 0, kStay, false},
    {"Vector", VECTOR, 0, kStay, false},
    {"Matrix", MATRIX, 0, kStay, false},
    {"Keywords", KEYWORDS, 0, kStay, false},
    {"ConstBuffer", CONSTBUFFER, 0, kStay, false},
    {"BindCB", BINDCB, 0, kStay, false},
    {"SetBuffer", SETBUFFER, 0, kStay, false},
    {"VectorInt", VECTORINT, 0, kStay, false},
    {"ScalarInt", SCALARINT, 0, kStay, false},
    {"VectorBool", VECTORBOOL, 0, kStay, false},
    {"ScalarBool", SCALARBOOL, 0, kStay, false},
};

const Keyword kFogKeywords[] = {
    {"Color", COLOR, 0, kStay, false},   {"Mode", MODE, 0, kStay, false},
    {"Density", DENSITY, 0, kStay, false}, {"Range", RANGE, 0, kStay, false},
    {"Off", FOGMODE, 0, kStay, false},   {"Linear", FOGMODE, 1, kStay, false},
    {"Exp", FOGMODE, 2, kStay, false},   {"Exp2", FOGMODE, 3, kStay, false},
    {"Global", FOGMODE, -1, kStay, false},
};

const Keyword kColorMaterialKeywords[] = {
    {"Emission", COLORMATERIALMODE, 1, kLexerInitial, false},
    {"AmbientAndDiffuse", COLORMATERIALMODE, 2, kLexerInitial, false},
};

// The mode is a parameter because the same functions serve two places: in a stencil block they
// must leave the mode alone, while after ZTest or AlphaTest the function ends the argument mode
// and leads back to the initial one.
#define COMPARE_FUNCS(mode)                                                                                        \
    {"Never", COMPAREFUNC, 1, mode, false}, {"Less", COMPAREFUNC, 2, mode, false},                               \
        {"Equal", COMPAREFUNC, 3, mode, false}, {"LEqual", COMPAREFUNC, 4, mode, false},                         \
        {"Greater", COMPAREFUNC, 5, mode, false}, {"NotEqual", COMPAREFUNC, 6, mode, false},                     \
        {"GEqual", COMPAREFUNC, 7, mode, false}, {"Always", COMPAREFUNC, 8, mode, false}

// "Pass" and "Zero" are stencil tokens here, not the pass and the blend factor of the initial
// table. No entry leaves the mode; the closing brace does that in LexerNextToken.
const Keyword kStencilKeywords[] = {
    {"Ref", REF, 0, kStay, false},
    {"ReadMask", READMASK, 0, kStay, false},
    {"WriteMask", WRITEMASK, 0, kStay, false},
    {"Comp", COMP, 0, kStay, false},
    {"CompFront", COMPFRONT, 0, kStay, false},
    {"CompBack", COMPBACK, 0, kStay, false},
    COMPARE_FUNCS(kStay),
    {"Pass", STENCILPASS, 0, kStay, false},
    {"Fail", STENCILFAIL, 0, kStay, false},
    {"ZFail", STENCILZFAIL, 0, kStay, false},
    {"PassFront", PASSFRONT, 0, kStay, false},
    {"FailFront", FAILFRONT, 0, kStay, false},
    {"ZFailFront", ZFAILFRONT, 0, kStay, false},
    {"PassBack", PASSBACK, 0, kStay, false},
    {"FailBack", FAILBACK, 0, kStay, false},
    {"ZFailBack", ZFAILBACK, 0, kStay, false},
    {"Keep", STENCILOPERATION, 0, kStay, false},
    {"Zero", STENCILOPERATION, 1, kStay, false},
    {"Replace", STENCILOPERATION, 2, kStay, false},
    {"IncrSat", STENCILOPERATION, 3, kStay, false},
    {"DecrSat", STENCILOPERATION, 4, kStay, false},
    {"Invert", STENCILOPERATION, 5, kStay, false},
    {"IncrWrap", STENCILOPERATION, 6, kStay, false},
    {"DecrWrap", STENCILOPERATION, 7, kStay, false},
};

const Keyword kTexGenKeywords[] = {
    {"SphereMap", TEXGENMODE, 1, kLexerTextureBlock, false},
    {"ObjectLinear", TEXGENMODE, 2, kLexerTextureBlock, false},
    {"EyeLinear", TEXGENMODE, 3, kLexerTextureBlock, false},
    {"CubeReflect", TEXGENMODE, 4, kLexerTextureBlock, false},
    {"CubeNormal", TEXGENMODE, 5, kLexerTextureBlock, false},
};

// Inside the braces CHANNEL has no parenthesis after it, so the preprocessor leaves it as the
// token's name.
#define CHANNEL(text, value) {text, CHANNEL, value, kLexerInitial, false}
// "Color" is also an initial word; this table is tried first, so in the bind mode it becomes
// CHANNEL 2. "Attr10" beats "Attr1" by length, whatever their order.
const Keyword kBindKeywords[] = {
    CHANNEL("Vertex", 1),     CHANNEL("Color", 2),      CHANNEL("Color0", 2),     CHANNEL("Normal", 3),
    CHANNEL("TexCoord", 4),   CHANNEL("TexCoord0", 5),  CHANNEL("TexCoord1", 6),  CHANNEL("TexCoord2", 7),
    CHANNEL("TexCoord3", 8),  CHANNEL("TexCoord4", 9),  CHANNEL("TexCoord5", 10), CHANNEL("TexCoord6", 11),
    CHANNEL("TexCoord7", 12), CHANNEL("Attr0", 13),     CHANNEL("Attr1", 14),     CHANNEL("Attr2", 15),
    CHANNEL("Attr3", 16),     CHANNEL("Attr4", 17),     CHANNEL("Attr5", 18),     CHANNEL("Attr6", 19),
    CHANNEL("Attr7", 20),     CHANNEL("Attr8", 21),     CHANNEL("Attr9", 22),     CHANNEL("Attr10", 23),
    CHANNEL("Attr11", 24),    CHANNEL("Attr12", 25),    CHANNEL("Attr13", 26),    CHANNEL("Attr14", 27),
    CHANNEL("Attr15", 28),
};
#undef CHANNEL

const Keyword kCompareKeywords[] = {COMPARE_FUNCS(kLexerInitial)};
#undef COMPARE_FUNCS

struct KeywordTable
{
    const Keyword* begin;
    const Keyword* end;
    bool inclusive; // adds the initial keywords but those marked initial-only
};

template <size_t N>
constexpr KeywordTable Table(const Keyword (&keywords)[N], bool inclusive)
{
    return {keywords, keywords + N, inclusive};
}

// By LexerMode; ColorMask's run of letters is a rule of its own.
const KeywordTable kModeTables[] = {
    Table(kInitialKeywords, false), Table(kTextureKeywords, false), Table(kFogKeywords, false),
    Table(kColorMaterialKeywords, false), Table(kStencilKeywords, false), Table(kTexGenKeywords, true),
    Table(kBindKeywords, true), Table(kCompareKeywords, true), {nullptr, nullptr, true},
};

// The single lexer's state. The input and the strings have separate lives: releasing the input
// keeps the token texts, and setting a new input resets neither them nor the last value.
struct LexerState
{
    char* input = nullptr; // the text and two NULs
    size_t length = 0;
    size_t position = 0;
    int line = 1;
    LexerMode mode = kLexerInitial;
    bool stopped = false; // after a lexer error
    TokenValue value = {};
    StackAllocator* strings = nullptr;
};
LexerState s_Lexer;

// '#' counts, so a directive is also a word: "#line" ties with the identifier and wins by being
// offered first, while "#lines" is an identifier of 6 characters. Bytes above 127 are no word
// characters.
bool IsWordStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
}
bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool IsWordChar(unsigned char c)
{
    return IsWordStart(c) || IsDigit(c);
}
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The length of the keyword at text, 0 when it does not stand there. The input's closing NULs
// stop the walk before its end.
size_t MatchKeyword(const char* text, const char* keyword)
{
    // The end of the word is not checked here. "Online" matches "On" with 2, but the identifier
    // rule then offers 6 and wins.
    size_t n = 0;
    for (; keyword[n]; ++n)
        if (Lower(text[n]) != Lower(keyword[n]))
            return 0;
    return n;
}

size_t MatchWord(const char* text)
{
    if (!IsWordStart(text[0]))
        return 0;
    size_t n = 1;
    while (IsWordChar(text[n]))
        ++n;
    return n;
}

size_t MatchBracketName(const char* text)
{
    if (text[0] != '[' || !IsWordStart(text[1]))
        return 0;
    // Blanks, parentheses, commas and dots are allowed after the first character, so "[Range(0,
    // 1)]" is one name. The length returned counts both brackets; without the closing one the
    // result is 0 and '[' becomes a token of its own.
    size_t n = 2;
    while (IsWordChar(text[n]) || text[n] == ' ' || text[n] == '(' || text[n] == ')' || text[n] == ',' ||
           text[n] == '.')
        ++n;
    return text[n] == ']' ? n + 1 : 0;
}

size_t MatchNumber(const char* text)
{
    // The forms are digits, digits with a point and optional decimals, or a point with at least
    // one decimal: "5." gives 2, "-.5" gives 3, and "-" or "." alone gives 0. There is no
    // exponent, so "1e3" is the number 1 followed by the word "e3".
    size_t n = text[0] == '-' ? 1 : 0;
    const size_t digitsStart = n;
    while (IsDigit(text[n]))
        ++n;
    if (n > digitsStart)
    {
        if (text[n] == '.')
            for (++n; IsDigit(text[n]);)
                ++n;
        return n;
    }
    if (text[n] != '.' || !IsDigit(text[n + 1]))
        return 0;
    for (++n; IsDigit(text[n]);)
        ++n;
    return n;
}

float NumberValue(const char* text, size_t length)
{
    size_t n = text[0] == '-' ? 1 : 0;
    double value = 0.0;
    for (; n < length && IsDigit(text[n]); ++n)
        value = value * 10.0 + (text[n] - '0');
    // "12.25" reaches the point with 12, then adds 2 * 0.1 and 5 * 0.01. Without a point n already
    // equals the length, so the increment steps past it and the loop does not run. The text must
    // have passed MatchNumber, since the decimals are not checked again.
    double factor = 0.1;
    for (++n; n < length; ++n, factor *= 0.1)
        value += (text[n] - '0') * factor;
    return float(text[0] == '-' ? -value : value);
}

// The terminated string's whole length with its quotes, 0 when no closing quote comes before the
// end of the input.
size_t MatchString(const char* text, const char* end)
{
    if (text[0] != '"')
        return 0;
    // There are no escapes: the next quote closes the string even after a backslash. Line breaks
    // are part of it. An unclosed quote yields 0 and is then returned as a single character.
    const void* close = memchr(text + 1, '"', size_t(end - text - 1));
    return close ? size_t(static_cast<const char*>(close) - text) + 1 : 0;
}

size_t MatchColorMask(const char* text, int& outMask)
{
    size_t n = 0;
    outMask = 0;
    for (;; ++n)
    {
        switch (Lower(text[n]))
        {
            // "RGB" gives 8 | 4 | 2 = 14, and "0" is a valid run that sets nothing. Here continue
            // belongs to the loop and moves on to the next letter; the first other character ends
            // the run.
            case 'r': outMask |= 8; continue;
            case 'g': outMask |= 4; continue;
            case 'b': outMask |= 2; continue;
            case 'a': outMask |= 1; continue;
            case '0': continue;
            default: return n;
        }
    }
}

size_t MatchLineBreak(const char* text)
{
    if ((text[0] == '\r' && text[1] == '\n') || (text[0] == '\n' && text[1] == '\r'))
        return 2;
    return text[0] == '\r' || text[0] == '\n' ? 1 : 0;
}

char* CopyText(const char* text, size_t length)
{
    // The first text token creates the allocator, so no caller has to. The copy stays valid after
    // the input is released, until the allocator goes or the string is given back.
    if (!s_Lexer.strings)
        CreateParserStringAllocator();
    char* copy = static_cast<char*>(s_Lexer.strings->Allocate(length + 1, 1));
    if (!copy)
    {
        fprintf(stderr, "Out of memory for a %zu-byte shader token\n", length);
        exit(2);
    }
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Saturated: "#line" may have set the largest line already.
void CountLines(int count)
{
    // Compares with the room left instead of adding first: the signed sum could overflow.
    s_Lexer.line = count > INT_MAX - s_Lexer.line ? INT_MAX : s_Lexer.line + count;
}

bool AtEnd(size_t position)
{
    // A NUL inside the text ends it as well, for the directives and block comments that use this
    // test.
    return position >= s_Lexer.length || s_Lexer.input[position] == '\0';
}

int Fail(const char* message)
{
    // Gives the parser token 0, the same as the end of the input, and later calls repeat it until
    // LexerSetInput clears the flag.
    ReportParseError(message);
    s_Lexer.stopped = true;
    return 0;
}

// Digits with blanks anywhere among them, up to 255; the character that ends them is consumed.
bool ReadLineDirective()
{
    long long line = 0;
    int digits = 0;
    for (;;)
    {
        if (AtEnd(s_Lexer.position))
            return false;
        const char c = s_Lexer.input[s_Lexer.position++];
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c) || digits == 255)
            break;
        ++digits;
        // Saturated: 255 digits do not fit a line number.
        line = line > INT_MAX / 10 ? INT_MAX : std::min<long long>(INT_MAX, line * 10 + (c - '0'));
    }
    // The cast loses nothing, as the value is held at INT_MAX at most: 214748364 followed by a 9
    // makes 2147483649 and is cut to 2147483647.
    s_Lexer.line = int(line);
    return true;
}

// The message up to the line break, which is left to be counted.
bool ReadMessageDirective(bool warning)
{
    size_t p = s_Lexer.position;
    while (!AtEnd(p) && (s_Lexer.input[p] == ' ' || s_Lexer.input[p] == '\t'))
        ++p;
    const size_t start = p;
    while (!AtEnd(p) && s_Lexer.input[p] != '\r' && s_Lexer.input[p] != '\n')
        ++p;
    // An empty message, or one that runs into the end without a line break, fails the directive.
    if (p == start || AtEnd(p))
        return false;
    s_Lexer.position = p;
    if (ShaderErrors* errors = GetParseErrors())
        AddShaderError(*errors, std::string(s_Lexer.input + start, p - start), s_Lexer.line, warning, false);
    return true;
}

bool SkipBlockComment()
{
    // The opening pair is already consumed, hence 1. Comments nest: another opening inside raises
    // the depth to 2, and two closings are then needed. Lines are counted while scanning, so an
    // unclosed comment is reported at the last line reached.
    int depth = 1;
    size_t p = s_Lexer.position;
    while (depth > 0)
    {
        if (AtEnd(p))
            return false;
        const char c = s_Lexer.input[p];
        const char next = s_Lexer.input[p + 1];
        if (c == '/' && next == '*')
            ++depth, p += 2;
        else if (c == '*' && next == '/')
            --depth, p += 2;
        else if (c == '\r')
            CountLines(1), p += next == '\n' ? 2 : 1;
        else
            CountLines(c == '\n'), ++p;
    }
    s_Lexer.position = p;
    return true;
}

int NextColorMaterialToken()
{
    // Works by search, not by rules: text before the first of the two words is dropped without
    // becoming tokens. The word found leads back to the initial mode; if none is left the result
    // is 0.
    for (; s_Lexer.position < s_Lexer.length; ++s_Lexer.position)
    {
        const char* text = s_Lexer.input + s_Lexer.position;
        const Keyword* best = nullptr;
        size_t bestLength = 0;
        for (const Keyword& keyword : kColorMaterialKeywords)
        {
            const size_t length = MatchKeyword(text, keyword.text);
            if (length > bestLength)
                best = &keyword, bestLength = length;
        }
        if (best)
        {
            s_Lexer.position += bestLength;
            s_Lexer.mode = LexerMode(best->mode);
            s_Lexer.value.i = best->value;
            return best->token;
        }
    }
    return 0;
}

// The enumerators' order carries no precedence; that comes from the order of the offers in
// FindLongestMatch.
enum Rule
{
    kRuleKeyword,
    kRuleColorMask,
    kRuleBracketName,
    kRuleNumber,
    kRuleLine,
    kRuleWarning,
    kRuleError,
    kRuleIdentifier,
    kRuleString,
    kRuleBlanks,
    kRuleLineComment,
    kRuleLineBreak,
    kRuleBlockComment,
    kRuleCharacter,
};

// Starts as the one-character rule, so there is a match for any input and the lexer moves on by at
// least one.
struct Match
{
    Rule rule = kRuleCharacter;
    size_t length = 1;
    const Keyword* keyword = nullptr;
    int mask = 0;

    // Longest wins; of equal lengths the rule tried first.
    void Offer(Rule candidate, size_t candidateLength)
    {
        // The second case lets a one-character candidate, such as a blank or "7", replace the
        // starting rule, which it could only tie with.
        if (candidateLength > length || (candidateLength == length && rule == kRuleCharacter && candidateLength))
            rule = candidate, length = candidateLength;
    }
    void OfferKeyword(const Keyword& candidate, const char* text)
    {
        // An offer that loses leaves rule and length alone, so a change in either shows that this
        // keyword was taken. A second keyword of equal length changes neither, which keeps the
        // first.
        const Rule before = rule;
        const size_t lengthBefore = length;
        Offer(kRuleKeyword, MatchKeyword(text, candidate.text));
        if (rule != before || length != lengthBefore)
            keyword = &candidate;
    }
};

// Measures the rules without consuming anything. The order of the offers settles ties: keywords
// come before the identifier, or "Shader" would be read as a name.
Match FindLongestMatch(const char* text)
{
    Match match;
    const KeywordTable& table = kModeTables[s_Lexer.mode];
    for (const Keyword* keyword = table.begin; keyword != table.end; ++keyword)
        match.OfferKeyword(*keyword, text);
    if (s_Lexer.mode == kLexerColorMaskArgument)
    {
        int mask = 0;
        const size_t length = MatchColorMask(text, mask);
        // Offered before the identifier: "RGB" is 3 characters for both, and the mask has to win.
        // The same holds for "0" against the number.
        match.Offer(kRuleColorMask, length);
        if (match.rule == kRuleColorMask)
            match.mask = mask;
    }
    // The mode's own table has been tried by now, so its meaning wins for a word found in both.
    if (table.inclusive)
        for (const Keyword& keyword : kInitialKeywords)
            if (!keyword.initialOnly)
                match.OfferKeyword(keyword, text);
    match.Offer(kRuleBracketName, MatchBracketName(text));
    match.Offer(kRuleNumber, MatchNumber(text));
    match.Offer(kRuleLine, strncmp(text, "#line", 5) == 0 ? 5 : 0);
    match.Offer(kRuleWarning, strncmp(text, "#warning", 8) == 0 ? 8 : 0);
    match.Offer(kRuleError, strncmp(text, "#error", 6) == 0 ? 6 : 0);
    match.Offer(kRuleIdentifier, MatchWord(text));
    match.Offer(kRuleString, MatchString(text, s_Lexer.input + s_Lexer.length));
    size_t blanks = 0;
    while (text[blanks] == ' ' || text[blanks] == '\t')
        ++blanks;
    match.Offer(kRuleBlanks, blanks);
    if (text[0] == '/' && text[1] == '/')
    {
        size_t n = 2;
        while (text + n < s_Lexer.input + s_Lexer.length && text[n] != '\r' && text[n] != '\n')
            ++n;
        match.Offer(kRuleLineComment, n);
    }
    match.Offer(kRuleLineBreak, MatchLineBreak(text));
    match.Offer(kRuleBlockComment, text[0] == '/' && text[1] == '*' ? 2 : 0);
    return match;
}

}  // namespace

void LexerSetInput(const char* text, size_t length)
{
    LexerReleaseInput();
    // Two extra bytes hold the closing NULs that let the matchers look ahead without a bounds
    // test.
    s_Lexer.input = static_cast<char*>(malloc(length + 2));
    if (!s_Lexer.input)
    {
        fprintf(stderr, "Out of memory for a %zu-byte shader source\n", length);
        exit(2);
    }
    // memcpy must not get a null pointer, which an empty source may have.
    if (length)
        memcpy(s_Lexer.input, text, length);
    s_Lexer.input[length] = s_Lexer.input[length + 1] = '\0';
    s_Lexer.length = length;
    s_Lexer.position = 0;
    s_Lexer.line = 1;
    s_Lexer.mode = kLexerInitial;
    s_Lexer.stopped = false;
}

void LexerReleaseInput()
{
    // Line, mode and strings are left alone, so messages after the release can still give a line.
    free(s_Lexer.input);
    s_Lexer.input = nullptr;
    s_Lexer.length = s_Lexer.position = 0;
}

int LexerNextToken()
{
    if (!s_Lexer.input || s_Lexer.stopped)
        return 0;
    if (s_Lexer.mode == kLexerColorMaterialArgument)
        return NextColorMaterialToken();
    while (s_Lexer.position < s_Lexer.length)
    {
        const char* text = s_Lexer.input + s_Lexer.position;
        const Match match = FindLongestMatch(text);
        // Advanced before the switch because the directive and comment readers start from the
        // position after their opening.
        s_Lexer.position += match.length;
        switch (match.rule)
        {
            case kRuleKeyword:
                if (match.keyword->mode != kStay)
                    s_Lexer.mode = LexerMode(match.keyword->mode);
                s_Lexer.value.i = match.keyword->value;
                return match.keyword->token;
            case kRuleColorMask:
                s_Lexer.mode = kLexerInitial;
                s_Lexer.value.i = match.mask;
                return COLORMASKVALUE;
            case kRuleBracketName:
                s_Lexer.value.s = CopyText(text + 1, match.length - 2);
                return BRACKETNAME;
            case kRuleNumber:
                s_Lexer.value.f = NumberValue(text, match.length);
                return NUMBER;
            case kRuleLine:
                if (!ReadLineDirective())
                    return Fail("EOF in #LINE directive");
                continue;
            case kRuleWarning:
            case kRuleError:
                if (!ReadMessageDirective(match.rule == kRuleWarning))
                    return Fail(match.rule == kRuleWarning ? "#warning not terminated" : "#error not terminated");
                continue;
            case kRuleIdentifier:
                s_Lexer.value.s = CopyText(text, match.length);
                return IDENTIFIER;
            case kRuleString:
                // Counted before the token is handed out, so a message about a multi-line string
                // names the line of its end.
                CountLines(int(std::count(text + 1, text + match.length - 1, '\n')));
                s_Lexer.value.s = CopyText(text + 1, match.length - 2);
                return STRING;
            case kRuleLineBreak:
                CountLines(1);
                continue;
            case kRuleBlockComment:
                if (!SkipBlockComment())
                    return Fail("Block comment not closed (EOF in comment)");
                continue;
            case kRuleBlanks:
            case kRuleLineComment:
                continue;
            case kRuleCharacter:
                // The block modes keep no depth: the first '}' ends them. In a property ending in
                // 2D) = "white" {} it is this brace that leaves the texture mode entered by "2D".
                if (text[0] == '}' && (s_Lexer.mode == kLexerTextureBlock || s_Lexer.mode == kLexerFogBlock ||
                                       s_Lexer.mode == kLexerStencilBlock))
                    s_Lexer.mode = kLexerInitial;
                s_Lexer.value.i = 0;
                // The cast keeps bytes above 127 positive; as plain char they could come out
                // negative.
                return static_cast<unsigned char>(text[0]);
        }
    }
    return 0;
}

const TokenValue& LexerGetTokenValue()
{
    // A reference to the lexer's one value: the next token may overwrite it.
    return s_Lexer.value;
}

int LexerGetCurrentLine()
{
    return s_Lexer.line;
}

LexerMode LexerGetMode()
{
    return s_Lexer.mode;
}

void CreateParserStringAllocator()
{
    DestroyParserStringAllocator();
    s_Lexer.strings = new StackAllocator(0x8000, "ALLOC_TEMP_STRINGS");
}

void DestroyParserStringAllocator()
{
    delete s_Lexer.strings;
    s_Lexer.strings = nullptr;
}

void ReleaseParserString(char* text)
{
    // Does nothing for null or once the allocator is gone.
    if (text && s_Lexer.strings)
        s_Lexer.strings->Deallocate(text);
}

}  // namespace ShaderLab
