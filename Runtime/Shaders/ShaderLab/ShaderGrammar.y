/* The grammar of the shader language. Every reduction builds or fills a parser record at once;
   render-state commands work on the top of the state stack, which each scope pushes at its
   opening brace and pops at its closing one. No error recovery: the first token no rule accepts
   ends the parse. */

%require "3.2"
%define api.pure full
%define api.prefix {shaderlab_}
%define api.token.prefix {TOK_}
%expect 0

%code requires {
#include <cstdint>

#include "Runtime/Shaders/ShaderLab/BoundValue.h"
}

%code {
#include <cctype>
#include <cstdio>
#include <string>

#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLexer.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderParserContext.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace
{
using namespace ShaderLab;

int shaderlab_lex(SHADERLAB_STYPE* value);
void shaderlab_error(const char* message);

ShaderParserContext& Context()
{
    return GetShaderParserContext();
}

ParserShaderState& State()
{
    return GetCurrentParserState();
}

// The state a block's commands go back to at its closing brace.
ParserShaderState& EnclosingState()
{
    std::deque<std::unique_ptr<ParserShaderState>>& states = Context().states;
    return *states[states.size() - 2];
}

// Token texts go back to the scratch allocator once used.
std::string Text(char* text)
{
    std::string copy(text);
    ReleaseParserString(text);
    return copy;
}

std::string UpperText(char* text)
{
    std::string upper = Text(text);
    for (char& c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    return upper;
}

int PropertyID(char* name)
{
    const int id = FastPropertyName(name).index;
    ReleaseParserString(name);
    return id;
}

int TagID(char* text)
{
    const int id = GetShaderTagID(text);
    ReleaseParserString(text);
    return id;
}

BoundFloat* NewFixed(float value)
{
    BoundFloat* bound = new BoundFloat();
    bound->val = value;
    return bound;
}

BoundFloat* NewBound(char* name)
{
    BoundFloat* bound = new BoundFloat();
    bound->nameID = PropertyID(name);
    return bound;
}

BoundVector* NewVector(BoundFloat* x, BoundFloat* y, BoundFloat* z, BoundFloat* w)
{
    BoundVector* vector = new BoundVector();
    vector->x = *x, vector->y = *y, vector->z = *z, vector->w = *w;
    delete x, delete y, delete z, delete w;
    return vector;
}

void Set(BoundFloat& field, BoundFloat* value)
{
    field = *value;
    delete value;
}

void Set(BoundVector& field, BoundVector* value)
{
    field = *value;
    delete value;
}

// Keys already in the target keep their values.
void MergeTags(ParserTagMap& target)
{
    target.insert(Context().tags.begin(), Context().tags.end());
}

void AddParseError(const std::string& message)
{
    if (ShaderErrors* errors = GetParseErrors())
        AddShaderError(*errors, message, LexerGetCurrentLine(), false, false);
}

void StoreProgram(char* kindText)
{
    static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
    const std::string kind = Text(kindText);
    ShaderParserContext& context = Context();
    int slot = 0;
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i])
            slot = i + 1;
    if (slot == 0)
    {
        AddParseError("Shader program had errors");
        context.program.reset();
        return;
    }
    if (context.programs[slot])
        AddParseError("Shader program of type '" + kind + "' already exists");
    context.programs[slot] = std::move(context.program);
}

void BeginSubProgram()
{
    if (!Context().excluded)
        Context().subProgram.reset(new ParserSubProgram());
}

void EndSubProgram()
{
    ShaderParserContext& context = Context();
    if (context.subProgram)
        context.program->subPrograms.push_back(std::move(context.subProgram));
    context.excluded = false;
}

ParserSubProgram* SubProgram()
{
    return Context().subProgram.get();
}

void AddValueParam(char* name, int kind, float index, float count)
{
    if (ParserSubProgram* subProgram = SubProgram())
        subProgram->AddValueParam(name, kind, index, count);
    ReleaseParserString(name);
}

void AddMatrixParam(char* name, float index, float rows)
{
    if (ParserSubProgram* subProgram = SubProgram())
        subProgram->AddMatrixParam(name, index, rows);
    ReleaseParserString(name);
}

void AddTextureParam(char* name, float index, float unit, int dimension)
{
    if (ParserSubProgram* subProgram = SubProgram())
        subProgram->AddTextureParam(name, index, unit, dimension);
    ReleaseParserString(name);
}

// The stage is complete: its texture property last, as the source has it after the commands.
void AppendStage(char* textureName)
{
    ShaderParserContext& context = Context();
    context.stage.texturePropertyName = PropertyID(textureName);
    context.stages.push_back(context.stage);
}

}  // namespace
}

%union {
    int i;
    float f;
    char* s;
    uint32_t word;
    ShaderLab::BoundFloat* boundFloat;
    ShaderLab::BoundVector* boundVector;
}

%destructor { delete $$; } <boundFloat> <boundVector>

%token SHADER PROPERTIES CATEGORY SUBSHADER PASS USEPASS GRABPASS FALLBACK DEPENDENCY CUSTOMEDITOR TAGS NAME
%token LOD PROGRAM SUBPROGRAM FLOAT RANGE VECTOR COLOR
%token <i> TEXTUREDIMENSION
%token ZTEST ZWRITE ALPHATEST ALPHATOMASK CULL BLEND BLENDOP COLORMASK OFFSET LIGHTING SEPARATESPECULAR
%token COLORMATERIAL MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS FOG MODE DENSITY STENCIL REF
%token READMASK WRITEMASK COMP COMPFRONT COMPBACK STENCILPASS STENCILFAIL STENCILZFAIL PASSFRONT FAILFRONT
%token ZFAILFRONT PASSBACK FAILBACK ZFAILBACK BINDCHANNELS BIND TRUE FALSE SETTEXTURE CONSTANTCOLOR COMBINE
%token ONE LERP DOT3 DOT3RGBA DOUBLE QUAD MATRIX TEXGEN LIGHTMAPMODE KEYWORDS VECTORINT SCALARINT VECTORBOOL
%token SCALARBOOL CONSTBUFFER BINDCB SETBUFFER
%token <i> CULLMODE BLENDFACTOR BLENDOPVALUE COMPAREFUNC STENCILOPERATION COLORMASKVALUE FOGMODE
%token <i> COLORMATERIALMODE CHANNEL COMBINERSOURCE TEXGENMODE
%token <s> IDENTIFIER STRING BRACKETNAME
%token <f> NUMBER

%type <boundFloat> number_or_property switch_or_property compare_or_property blend_factor blend_operation
%type <boundFloat> cull_or_property stencil_operation
%type <boundVector> color
%type <i> switch
%type <word> combiner combiner_expression operand

%%

shader:
    SHADER STRING[name] {
        const std::string name = Text($name);
        Context().shader->name = name;
        GetCurrentShaderName() = name;
    } '{' properties shader_body '}'
    ;

/* Properties */

properties:
    %empty
  | PROPERTIES '{' property_list '}'
    ;

property_list:
    %empty
  | property_list property
    ;

attributes:
    %empty { Context().attributes.clear(); }
  | attributes BRACKETNAME { Context().attributes.push_back(Text($2)); }
    ;

property:
    attributes IDENTIFIER[name] '(' STRING[description] ',' COLOR ')' '=' vector_default {
        AddColorProperty($name, $description, Context().attributes, Context().vectorDefault);
        ReleaseParserString($name), ReleaseParserString($description);
    }
  | attributes IDENTIFIER[name] '(' STRING[description] ',' VECTOR ')' '=' vector_default {
        AddVectorProperty($name, $description, Context().attributes, Context().vectorDefault);
        ReleaseParserString($name), ReleaseParserString($description);
    }
  | attributes IDENTIFIER[name] '(' STRING[description] ',' FLOAT ')' '=' vector_default {
        AddVectorProperty($name, $description, Context().attributes, Context().vectorDefault);
        ReleaseParserString($name), ReleaseParserString($description);
    }
  | attributes IDENTIFIER[name] '(' STRING[description] ',' FLOAT ')' '=' NUMBER[value] {
        AddFloatProperty($name, $description, Context().attributes, $value);
        ReleaseParserString($name), ReleaseParserString($description);
    }
  | attributes IDENTIFIER[name] '(' STRING[description] ',' RANGE '(' NUMBER[minimum] ',' NUMBER[maximum] ')' ')'
    '=' NUMBER[value] {
        AddRangeProperty($name, $description, Context().attributes, $value, $minimum, $maximum);
        ReleaseParserString($name), ReleaseParserString($description);
    }
  | attributes IDENTIFIER[name] '(' STRING[description] ',' TEXTUREDIMENSION[dimension] ')' '=' STRING[texture] {
        Context().textureData = ParserTextureData();
    } texture_options {
        ParserTextureData& data = Context().textureData;
        data.defaultTextureName = Text($texture);
        data.dimension = $dimension;
        AddTextureProperty($name, $description, Context().attributes, data);
        ReleaseParserString($name), ReleaseParserString($description);
    }
    ;

vector_default:
    '(' NUMBER ',' NUMBER ',' NUMBER ')' {
        float* values = Context().vectorDefault;
        values[0] = $2, values[1] = $4, values[2] = $6, values[3] = 1.0f;
    }
  | '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' {
        float* values = Context().vectorDefault;
        values[0] = $2, values[1] = $4, values[2] = $6, values[3] = $8;
    }
    ;

texture_options:
    %empty
  | '{' texture_option_list '}'
    ;

texture_option_list:
    %empty
  | texture_option_list texture_option
    ;

texture_option:
    TEXGEN TEXGENMODE { Context().textureData.texGenMode = $2; }
  | MATRIX BRACKETNAME { Context().textureData.matrixName = Text($2); }
  | LIGHTMAPMODE
  | TEXTUREDIMENSION { Context().textureData.dimension = $1; }
    ;

/* Shader body */

shader_body:
    %empty
  | shader_body body_item
    ;

body_item:
    category
  | subshader
  | FALLBACK STRING { Context().shader->fallback = Text($2); }
  | FALLBACK STRING ',' NUMBER { Context().shader->fallback = Text($2); }
  | FALLBACK FALSE { Context().shader->noFallback = true; }
  | DEPENDENCY STRING '=' STRING {
        std::string dependency = Text($2);
        Context().shader->dependencies.emplace_back(std::move(dependency), Text($4));
    }
  | CUSTOMEDITOR STRING { Context().shader->customEditorName = Text($2); }
    ;

category:
    CATEGORY '{' { PushParserState(); } state_commands shader_body '}' { PopParserState(); }
    ;

subshader:
    SUBSHADER '{' {
        PushParserState();
        Context().passes.clear();
    } pass_sequence '}' {
        std::unique_ptr<ParserSubShader> subShader(new ParserSubShader());
        subShader->passes = std::move(Context().passes);
        subShader->tags = State().tags;
        subShader->lod = State().lod;
        PopParserState();
        Context().shader->subShaders.push_back(std::move(subShader));
    }
    ;

pass_sequence:
    state_commands pass
  | pass_sequence state_commands pass
    ;

pass:
    PASS '{' {
        PushParserState();
        for (std::unique_ptr<ParserProgram>& slot : Context().programs)
            slot.reset();
        Context().stages.clear();
    } state_commands texture_stages '}' {
        ShaderParserContext& context = Context();
        std::unique_ptr<ParserPass> pass(new ParserPass(State()));
        for (int kind = 0; kind < ParserPass::kProgramKindCount; ++kind)
            pass->programs[kind] = std::move(context.programs[kind]);
        pass->stages = std::move(context.stages);
        context.stages.clear();
        PopParserState();
        context.passes.push_back(std::move(pass));
    }
  | GRABPASS '{' { Context().grabPass.reset(new ParserGrabPass()); } grab_items '}' {
        Context().passes.push_back(std::move(Context().grabPass));
    }
  | USEPASS STRING { Context().passes.emplace_back(new ParserUsePass(Text($2))); }
    ;

grab_items:
    %empty
  | grab_items grab_item
    ;

grab_item:
    tag_block { MergeTags(Context().grabPass->tags); }
  | NAME STRING { Context().grabPass->name = UpperText($2); }
  | STRING { Context().grabPass->textureName = Text($1); }
    ;

/* Tags */

tag_block:
    TAGS '{' { Context().tags.clear(); } tag_list '}'
    ;

tag_list:
    %empty
  | tag_list tag
    ;

tag:
    IDENTIFIER '=' IDENTIFIER {
        const int key = TagID($1);
        Context().tags[key] = TagID($3);
    }
  | STRING '=' STRING {
        const int key = TagID($1);
        Context().tags[key] = TagID($3);
    }
    ;

/* Values of the state commands */

number_or_property:
    NUMBER { $$ = NewFixed($1); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

switch:
    TRUE { $$ = 1; }
  | FALSE { $$ = 0; }
    ;

switch_or_property:
    TRUE { $$ = NewFixed(1.0f); }
  | FALSE { $$ = NewFixed(0.0f); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

compare_or_property:
    COMPAREFUNC { $$ = NewFixed(float($1)); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

blend_factor:
    BLENDFACTOR { $$ = NewFixed(float($1)); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

blend_operation:
    BLENDOPVALUE { $$ = NewFixed(float($1)); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

cull_or_property:
    CULLMODE { $$ = NewFixed(float($1)); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

stencil_operation:
    STENCILOPERATION { $$ = NewFixed(float($1)); }
  | BRACKETNAME { $$ = NewBound($1); }
    ;

color:
    '(' number_or_property ',' number_or_property ',' number_or_property ')' {
        $$ = NewVector($2, $4, $6, NewFixed(1.0f));
    }
  | '(' number_or_property ',' number_or_property ',' number_or_property ',' number_or_property ')' {
        $$ = NewVector($2, $4, $6, $8);
    }
  | BRACKETNAME {
        $$ = new BoundVector();
        $$->nameID = PropertyID($1);
    }
    ;

/* State commands */

state_commands:
    %empty
  | state_commands state_command
    ;

state_command:
    LOD NUMBER { State().lod = SaturatingInt($2); }
  | NAME STRING { State().name = UpperText($2); }
  | tag_block { MergeTags(State().tags); }
  | BINDCHANNELS '{' { Context().bindings = ParserChannelBindings(); } bindings '}' {
        ParserChannelBindings::Merge(State().channels, Context().bindings);
    }
  | COLOR color { Set(State().color, $2); }
  | LIGHTING switch { State().lighting = $2; }
  | SEPARATESPECULAR switch { State().separateSpecular = $2; }
  | COLORMATERIAL COLORMATERIALMODE { State().colorMaterial = $2; }
  | ALPHATOMASK switch_or_property { Set(State().alphaToMask, $2); }
  | ZTEST compare_or_property { Set(State().zTest, $2); }
  | ZTEST TRUE { Set(State().zTest, NewFixed(4.0f)); }
  | ZTEST FALSE { Set(State().zTest, NewFixed(0.0f)); }
  | ZWRITE switch_or_property { Set(State().zWrite, $2); }
  | COLORMASK COLORMASKVALUE { Set(State().colorMask, NewFixed(float($2))); }
  | COLORMASK BRACKETNAME { Set(State().colorMask, NewBound($2)); }
  | COLORMASK FALSE { Set(State().colorMask, NewFixed(0.0f)); }
  | ALPHATEST compare_or_property number_or_property {
        Set(State().alphaTest, $2);
        Set(State().alphaTestRef, $3);
    }
  | ALPHATEST TRUE number_or_property {
        Set(State().alphaTest, NewFixed(4.0f));
        Set(State().alphaTestRef, $3);
    }
  | ALPHATEST FALSE { Set(State().alphaTest, NewFixed(0.0f)); }
  | CULL cull_or_property { Set(State().culling, $2); }
  | CULL FALSE { Set(State().culling, NewFixed(0.0f)); }
  | BLEND blend_factor blend_factor ',' blend_factor blend_factor {
        ParserShaderState& state = State();
        Set(state.srcBlend, $2);
        Set(state.destBlend, $3);
        Set(state.srcBlendAlpha, $5);
        Set(state.destBlendAlpha, $6);
    }
  | BLEND blend_factor blend_factor {
        ParserShaderState& state = State();
        state.srcBlendAlpha = *$2;
        state.destBlendAlpha = *$3;
        Set(state.srcBlend, $2);
        Set(state.destBlend, $3);
    }
  | BLEND FALSE {
        ParserShaderState& state = State();
        Set(state.srcBlend, NewFixed(1.0f));
        Set(state.srcBlendAlpha, NewFixed(1.0f));
        Set(state.destBlend, NewFixed(0.0f));
        Set(state.destBlendAlpha, NewFixed(0.0f));
    }
  | BLENDOP blend_operation ',' blend_operation {
        Set(State().blendOp, $2);
        Set(State().blendOpAlpha, $4);
    }
  | BLENDOP blend_operation {
        State().blendOpAlpha = *$2;
        Set(State().blendOp, $2);
    }
  | OFFSET number_or_property ',' number_or_property {
        Set(State().offsetFactor, $2);
        Set(State().offsetUnits, $4);
    }
  | MATERIAL '{' { PushParserState(); } material_commands '}' {
        const ParserShaderState& block = State();
        ParserShaderState& target = EnclosingState();
        target.ambient = block.ambient;
        target.diffuse = block.diffuse;
        target.specular = block.specular;
        target.emission = block.emission;
        target.shininess = block.shininess;
        PopParserState();
    }
  | FOG '{' { PushParserState(); } fog_commands '}' {
        const ParserShaderState& block = State();
        ParserShaderState& target = EnclosingState();
        target.fogColor = block.fogColor;
        target.fogMode = block.fogMode;
        target.fogDensity = block.fogDensity;
        target.fogStart = block.fogStart;
        target.fogEnd = block.fogEnd;
        PopParserState();
    }
  | STENCIL '{' { PushParserState(); } stencil_commands '}' {
        const ParserShaderState& block = State();
        ParserShaderState& target = EnclosingState();
        target.stencilRef = block.stencilRef;
        target.stencilReadMask = block.stencilReadMask;
        target.stencilWriteMask = block.stencilWriteMask;
        target.stencilOp = block.stencilOp;
        target.stencilOpFront = block.stencilOpFront;
        target.stencilOpBack = block.stencilOpBack;
        PopParserState();
    }
  | program
    ;

bindings:
    binding
  | bindings binding
    ;

binding:
    BIND STRING ',' CHANNEL {
        Context().bindings.Bind(ParseVertexChannelName($2), $4, true, GetParseErrors());
        ReleaseParserString($2);
    }
    ;

material_commands:
    %empty
  | material_commands material_command
    ;

material_command:
    AMBIENT color { Set(State().ambient, $2); }
  | DIFFUSE color { Set(State().diffuse, $2); }
  | SPECULAR color { Set(State().specular, $2); }
  | EMISSION color { Set(State().emission, $2); }
  | SHININESS number_or_property { Set(State().shininess, $2); }
    ;

fog_commands:
    %empty
  | fog_commands fog_command
    ;

fog_command:
    COLOR color { Set(State().fogColor, $2); }
  | MODE FOGMODE { State().fogMode = $2; }
  | DENSITY number_or_property { Set(State().fogDensity, $2); }
  | RANGE number_or_property ',' number_or_property {
        Set(State().fogStart, $2);
        Set(State().fogEnd, $4);
    }
    ;

stencil_commands:
    %empty
  | stencil_commands stencil_command
    ;

stencil_command:
    REF number_or_property { Set(State().stencilRef, $2); }
  | READMASK number_or_property { Set(State().stencilReadMask, $2); }
  | WRITEMASK number_or_property { Set(State().stencilWriteMask, $2); }
  | COMP compare_or_property { Set(State().stencilOp.comp, $2); }
  | STENCILPASS stencil_operation { Set(State().stencilOp.pass, $2); }
  | STENCILFAIL stencil_operation { Set(State().stencilOp.fail, $2); }
  | STENCILZFAIL stencil_operation { Set(State().stencilOp.zFail, $2); }
  | COMPFRONT compare_or_property { Set(State().stencilOpFront.comp, $2); }
  | PASSFRONT stencil_operation { Set(State().stencilOpFront.pass, $2); }
  | FAILFRONT stencil_operation { Set(State().stencilOpFront.fail, $2); }
  | ZFAILFRONT stencil_operation { Set(State().stencilOpFront.zFail, $2); }
  | COMPBACK compare_or_property { Set(State().stencilOpBack.comp, $2); }
  | PASSBACK stencil_operation { Set(State().stencilOpBack.pass, $2); }
  | FAILBACK stencil_operation { Set(State().stencilOpBack.fail, $2); }
  | ZFAILBACK stencil_operation { Set(State().stencilOpBack.zFail, $2); }
    ;

/* Texture stages */

texture_stages:
    %empty
  | texture_stages texture_stage
    ;

texture_stage:
    SETTEXTURE BRACKETNAME {
        Context().stage = ParserTextureStage();
        AppendStage($2);
    }
  | SETTEXTURE BRACKETNAME '{' { Context().stage = ParserTextureStage(); } stage_commands '}' { AppendStage($2); }
    ;

stage_commands:
    %empty
  | stage_commands stage_command
    ;

stage_command:
    CONSTANTCOLOR color {
        Set(Context().stage.constantColor, $2);
        Context().stage.hasConstantColor = true;
    }
  | COMBINE combiner { Context().stage.colorCombiner = Context().stage.alphaCombiner = $2; }
  | COMBINE combiner ',' combiner {
        Context().stage.colorCombiner = $2;
        Context().stage.alphaCombiner = $4 | 0x00040004u;
    }
  | MATRIX BRACKETNAME { Context().stage.matrixPropertyName = PropertyID($2); }
    ;

combiner:
    combiner_expression { $$ = 0x01000000u | $1; }
  | combiner_expression DOUBLE { $$ = 0x02000000u | $1; }
  | combiner_expression QUAD { $$ = 0x04000000u | $1; }
    ;

/* Operand a in bits 16-23, the operation in 8-15, operand b (or c of a multiply-add) in 0-7. */
combiner_expression:
    operand { $$ = $1 << 16; }
  | operand '*' operand { $$ = $1 << 16 | 0x01u << 8 | $3; }
  | operand '+' operand { $$ = $1 << 16 | 0x02u << 8 | $3; }
  | operand '+' '-' operand { $$ = $1 << 16 | 0x03u << 8 | $4; }
  | operand '-' operand { $$ = $1 << 16 | 0x04u << 8 | $3; }
  | operand DOT3 operand { $$ = $1 << 16 | 0x06u << 8 | $3; }
  | operand DOT3RGBA operand { $$ = $1 << 16 | 0x07u << 8 | $3; }
  | operand LERP '(' COMBINERSOURCE ')' operand { $$ = $1 << 16 | (0x80u + uint32_t($4)) << 8 | $6; }
  | operand '*' operand '+' operand { $$ = $1 << 16 | (0xA0u + ($3 & 0x0Fu)) << 8 | $5; }
  | operand '*' operand '+' '-' operand { $$ = $1 << 16 | (0xC0u + ($3 & 0x0Fu)) << 8 | $6; }
  | operand '*' operand '-' operand { $$ = $1 << 16 | (0xE0u + ($3 & 0x0Fu)) << 8 | $5; }
    ;

operand:
    COMBINERSOURCE { $$ = uint32_t($1); }
  | ONE '-' COMBINERSOURCE { $$ = uint32_t($3) | 0x08u; }
    ;

/* Compiled programs */

program:
    PROGRAM STRING[kind] '{' { Context().program.reset(new ParserProgram()); } sub_programs '}' { StoreProgram($kind); }
    ;

sub_programs:
    %empty
  | sub_programs sub_program
    ;

sub_program:
    SUBPROGRAM STRING '{' {
        Context().excluded = IsExcludedRenderer(Context().renderer, $2);
        ReleaseParserString($2);
        BeginSubProgram();
    } sub_program_items '}' { EndSubProgram(); }
  | SUBPROGRAM '{' { BeginSubProgram(); } sub_program_items '}' { EndSubProgram(); }
    ;

sub_program_items:
    %empty
  | sub_program_items sub_program_item
    ;

sub_program_item:
    STRING {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->programText = $1;
        ReleaseParserString($1);
    }
  | BIND STRING CHANNEL {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->channels.Bind(ParseVertexChannelName($2), $3, false, nullptr);
        ReleaseParserString($2);
    }
  | FLOAT NUMBER BRACKETNAME { AddValueParam($3, ParserValueParam::kFloat, $2, 1.0f); }
  | VECTOR NUMBER BRACKETNAME { AddValueParam($3, ParserValueParam::kFloat, $2, 4.0f); }
  | VECTOR NUMBER BRACKETNAME NUMBER { AddValueParam($3, ParserValueParam::kFloat, $2, $4); }
  | SCALARINT NUMBER BRACKETNAME { AddValueParam($3, ParserValueParam::kInt, $2, 1.0f); }
  | VECTORINT NUMBER BRACKETNAME NUMBER { AddValueParam($3, ParserValueParam::kInt, $2, $4); }
  | SCALARBOOL NUMBER BRACKETNAME { AddValueParam($3, ParserValueParam::kBool, $2, 1.0f); }
  | VECTORBOOL NUMBER BRACKETNAME NUMBER { AddValueParam($3, ParserValueParam::kBool, $2, $4); }
  | MATRIX NUMBER BRACKETNAME { AddMatrixParam($3, $2, 4.0f); }
  | MATRIX NUMBER BRACKETNAME NUMBER { AddMatrixParam($3, $2, $4); }
  | SETTEXTURE NUMBER BRACKETNAME TEXTUREDIMENSION { AddTextureParam($3, $2, $2, $4); }
  | SETTEXTURE NUMBER BRACKETNAME TEXTUREDIMENSION NUMBER { AddTextureParam($3, $2, $5, $4); }
  | SETTEXTURE BRACKETNAME TEXTUREDIMENSION {
        const float declared = SubProgram() ? float(SubProgram()->textureParams.size()) : 0.0f;
        AddTextureParam($2, declared, declared, $3);
    }
  | KEYWORDS '{' { Context().keywordNames.clear(); } keyword_names '}' {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->SetKeywords(Context().keywordNames);
    }
  | CONSTBUFFER STRING NUMBER {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->AddConstantBuffer($2, $3);
        ReleaseParserString($2);
    }
  | BINDCB STRING NUMBER {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->AddConstantBufferBinding($2, $3);
        ReleaseParserString($2);
    }
  | SETBUFFER NUMBER BRACKETNAME {
        if (ParserSubProgram* subProgram = SubProgram())
            subProgram->AddBufferParam($3, $2);
        ReleaseParserString($3);
    }
    ;

keyword_names:
    %empty
  | keyword_names STRING { Context().keywordNames.push_back(Text($2)); }
    ;

%%

namespace
{
static_assert(int(TOK_SHADER) == int(ShaderLab::SHADER) && int(TOK_BIND) == int(ShaderLab::BIND) &&
                  int(TOK_NUMBER) == int(ShaderLab::NUMBER),
              "the lexer's token kinds are the grammar's");
static_assert(sizeof(SHADERLAB_STYPE) == sizeof(void*), "a value-stack entry is one pointer-sized union");

int shaderlab_lex(SHADERLAB_STYPE* value)
{
    const int token = ShaderLab::LexerNextToken();
    if (token <= 0)
        return 0;
    const ShaderLab::TokenValue& tokenValue = ShaderLab::LexerGetTokenValue();
    switch (token)
    {
        case ShaderLab::NUMBER: value->f = tokenValue.f; break;
        case ShaderLab::IDENTIFIER:
        case ShaderLab::STRING:
        case ShaderLab::BRACKETNAME: value->s = tokenValue.s; break;
        default: value->i = tokenValue.i; break;
    }
    return token;
}

void shaderlab_error(const char* message)
{
    ShaderLab::ReportParseError(message);
}

}  // namespace

namespace ShaderLab
{
int ParseTokens()
{
    return shaderlab_parse();
}

}  // namespace ShaderLab
