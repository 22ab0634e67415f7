#pragma once
// Turns shader source into the grammar's tokens: longest match, then the earlier rule; keywords
// ignore letter case and depend on the mode, so that one word is a different token in different
// blocks. Counts lines and obeys "#line", "#warning" and "#error". One process-wide scanner: one
// text at a time, main thread only.

#include <cstddef>

namespace ShaderLab
{
enum LexerMode
{
    kLexerInitial,
    kLexerTextureBlock,
    kLexerFogBlock,
    kLexerColorMaterialArgument,
    kLexerStencilBlock,
    kLexerTexGenArgument,
    kLexerBindArgument,
    kLexerCompareArgument,
    kLexerColorMaskArgument,
};

// Past the single-character kinds; 0 is the end of input.
enum TokenKind
{
    SHADER = 258, PROPERTIES, CATEGORY, SUBSHADER, PASS, USEPASS, GRABPASS, FALLBACK, DEPENDENCY, CUSTOMEDITOR,
    TAGS, NAME, LOD, PROGRAM, SUBPROGRAM,
    FLOAT, RANGE, VECTOR, COLOR, TEXTUREDIMENSION,
    ZTEST, ZWRITE, ALPHATEST, ALPHATOMASK, CULL, BLEND, BLENDOP, COLORMASK, OFFSET, LIGHTING, SEPARATESPECULAR,
    COLORMATERIAL, MATERIAL, AMBIENT, DIFFUSE, SPECULAR, EMISSION, SHININESS, FOG, MODE, DENSITY, STENCIL, REF,
    READMASK, WRITEMASK, COMP, COMPFRONT, COMPBACK, STENCILPASS, STENCILFAIL, STENCILZFAIL, PASSFRONT, FAILFRONT,
    ZFAILFRONT, PASSBACK, FAILBACK, ZFAILBACK, BINDCHANNELS, BIND, TRUE, FALSE,
    SETTEXTURE, CONSTANTCOLOR, COMBINE, ONE, LERP, DOT3, DOT3RGBA, DOUBLE, QUAD, MATRIX, TEXGEN, LIGHTMAPMODE,
    KEYWORDS, VECTORINT, SCALARINT, VECTORBOOL, SCALARBOOL, CONSTBUFFER, BINDCB, SETBUFFER,
    CULLMODE, BLENDFACTOR, BLENDOPVALUE, COMPAREFUNC, STENCILOPERATION, COLORMASKVALUE, FOGMODE,
    COLORMATERIALMODE, CHANNEL, COMBINERSOURCE, TEXGENMODE,
    IDENTIFIER, STRING, BRACKETNAME, NUMBER,
};

// The value of the last token: the integer of a value keyword, the float of a NUMBER, or the
// text of an IDENTIFIER, STRING or BRACKETNAME (from the parser's string allocator).
union TokenValue
{
    int i;
    float f;
    char* s;
};

// Copies the text (NULs in it included); line 1, mode Initial.
void LexerSetInput(const char* text, size_t length);
// The next token kind; 0 at the end of the input, at a NUL byte, and from a lexer error on.
int LexerNextToken();
const TokenValue& LexerGetTokenValue();
void LexerReleaseInput();
int LexerGetCurrentLine();
LexerMode LexerGetMode();

// The scratch stack of token texts ("ALLOC_TEMP_STRINGS", 0x8000 bytes; longer runs spill to the
// heap), made for one parse. The grammar releases each text it has used.
void CreateParserStringAllocator();
void DestroyParserStringAllocator();
void ReleaseParserString(char* text);

}  // namespace ShaderLab
