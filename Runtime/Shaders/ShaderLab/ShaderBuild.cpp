/*
 * Builds the runtime form of a shader from its parse tree. The work runs downwards, from shader to
 * subshaders, passes, render state, programs and program variants, each level creating its object
 * and handing it to the one above. Along the way the material properties that are read get
 * recorded on the pass and its subshader. Problems are added to a shared error list instead of
 * ending the build; a subshader whose referenced pass is missing is dropped, and a variant with
 * bad parameters is marked unusable. Fallbacks are linked and unusable subshaders removed last,
 * and a shader left with no subshader becomes null.
 */
#include "Runtime/Shaders/ShaderLab/ShaderBuild.h"

#include <map>
#include <string>

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

namespace ShaderLab
{
namespace
{
// Ids from here up belong to built-in values, not to material properties.
constexpr int kFirstBuiltinID = 0x40000000;
constexpr uint32_t kTextureUseBytes = 80;
// A matrix is sixteen 4-byte floats, a vector four.
constexpr uint32_t kMatrixUseBytes = 64;
constexpr uint32_t kVectorUseBytes = 16;
constexpr uint32_t kFloatUseBytes = 4;

// Bound floats keep only their property; fixed ones their value.
BoundFloat CopyBound(const BoundFloat& from)
{
    BoundFloat to;
    // A name id of -1 marks a fixed value. For a bound one the parsed value is not copied, so the
    // copy keeps its default there.
    if (from.nameID == -1)
        to.val = from.val;
    else
        to.nameID = from.nameID;
    return to;
}

BoundVector CopyBound(const BoundVector& from)
{
    BoundVector to;
    // A vector is bound either as a whole to one property or component by component. In (1, _G, 0,
    // 1) the vector's own id is -1 and y alone carries a property.
    if (from.nameID != -1)
    {
        to.nameID = from.nameID;
        return to;
    }
    to.x = CopyBound(from.x);
    to.y = CopyBound(from.y);
    to.z = CopyBound(from.z);
    to.w = CopyBound(from.w);
    return to;
}

BoundStencilBlock CopyStencil(const ParserStencilBlock& from)
{
    BoundStencilBlock to;
    to.compare = CopyBound(from.comp);
    to.pass = CopyBound(from.pass);
    to.fail = CopyBound(from.fail);
    to.depthFail = CopyBound(from.zFail);
    return to;
}

void RegisterFloat(SubShader& subShader, Pass& pass, const BoundFloat& value)
{
    // Fixed values need no test here: their id of -1 is dropped by RegisterPropertyUse.
    RegisterPropertyUse(subShader, pass, value.nameID, kFloatUseBytes);
}

void RegisterVector(SubShader& subShader, Pass& pass, const BoundVector& value)
{
    // A vector bound as a whole counts as one 16-byte use. With three fixed components and a bound
    // w, a single 4-byte use is recorded instead.
    if (value.nameID != -1)
    {
        RegisterPropertyUse(subShader, pass, value.nameID, kVectorUseBytes);
        return;
    }
    for (const BoundFloat* component : {&value.x, &value.y, &value.z, &value.w})
        RegisterFloat(subShader, pass, *component);
}

// The property name of a compiled block's parameter; built-in names map to the device's ids.
int ParameterID(const std::string& name)
{
    return FastPropertyName(name.c_str()).index;
}

bool ValidShape(int index, int count, int maximum)
{
    // Sets no upper bound on the index. With a maximum of 4, counts 1 to 4 pass while 0 and 5
    // fail.
    return index >= 0 && count >= 1 && count <= maximum;
}

void AppendUsePass(const ParserBasePass& parsed, ShaderDependencies& dependencies, bool baked, ShaderErrors& errors,
                   SubShader& subShader, int& appended)
{
    const std::string& reference = parsed.name;
    // Shader names may contain slashes themselves, so the last one separates: "Effects/Glass/BASE"
    // gives the shader "Effects/Glass" and the pass "BASE". A text without a slash, or with its
    // last slash in front, names no shader.
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        AddShaderError(errors, "UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false,
                       false);
        return;
    }
    // Any length of shader name: it is cut out into a string, not a fixed buffer.
    Shader* shader = FindShaderByName(reference.substr(0, slash), dependencies, baked);
    const RuntimeShader* other = shader ? shader->GetRuntimeShader() : nullptr;
    // Adds no error: the count stays 0, and BuildSubShader drops the subshader for it.
    if (!other || other->GetSubShaderCount() == 0)
        return;
    // Searches the other shader's first subshader, whichever one is active there, and adds the
    // number of passes found to the caller's count.
    appended += other->GetSubShader(0).AppendPassesNamed(reference.substr(slash + 1), subShader);
}
}  // namespace

void RegisterPropertyUse(SubShader& subShader, Pass& pass, int id, uint32_t bytes)
{
    // Drops -1, which stands for a fixed value or an absent name, and the built-in ids; 0x3FFFFFFF
    // is the last id recorded. The pass keeps the size as well, the subshader just the id.
    if (id < 0 || id >= kFirstBuiltinID)
        return;
    pass.AddPropertyUse(id, bytes);
    subShader.AddPropertyUse(id);
}

// Returns a shader with at least one subshader, owned by the caller, or null. The parse tree goes
// to the caller too and, if there is one, stays there even when null is returned.
RuntimeShader* ParseShader(const char* text, size_t length, ShaderDependencies& dependencies, bool baked,
                           std::unique_ptr<ParserShader>& outParsed, ShaderErrors& errors, int renderer)
{
    ClearShaderErrors(errors);
    outParsed = ParseShaderSource(text, length, renderer, errors);
    // A tree that came with errors is not built, since it may be incomplete.
    if (!outParsed || HasShaderErrors(errors))
        return nullptr;
    RuntimeShader* shader = BuildRuntimeShader(*outParsed, dependencies, baked, errors);
    // Errors added during the build do not reject the shader; what counts is whether a subshader
    // is left after linking and pruning.
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // A source that declares it wants no fallback accepts that nothing may run, so no error is
    // added; the result is null all the same.
    if (!outParsed->noFallback)
        AddShaderError(errors, "No subshaders can run on this graphics card", -1, true, false);
    delete shader;
    return nullptr;
}

// Does not return null, but the shader may have no subshaders left; ParseShader tests for that.
RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, ShaderDependencies& dependencies, bool baked,
                                  ShaderErrors& errors)
{
    RuntimeShader* shader = new RuntimeShader();
    // A shader naming itself would link back to its own parse, so the name is left empty and the
    // error recorded.
    if (!parsed.fallback.empty() && parsed.fallback != parsed.name)
        shader->fallbackName = parsed.fallback;
    else if (!parsed.fallback.empty())
        AddShaderError(errors, "can't fallback to the same shader name '" + parsed.name + "'", 0, true, false);
    shader->customEditorName = parsed.customEditorName;
    shader->dependencies = parsed.dependencies;

    PropertySheet* defaults = new PropertySheet();
    for (const ParserProperty& property : parsed.properties)
    {
        const int id = FastPropertyName(property.name.c_str()).index;
        const float* v = property.values;
        switch (property.type)
        {
        case ParserProperty::kColor:
            // A colour is stored like a vector; its id is also listed as a colour to tell the two
            // apart.
            defaults->AddColorProperty(id);
            defaults->SetVectorXYZW(id, v[0], v[1], v[2], v[3]);
            break;
        case ParserProperty::kVector: defaults->SetVectorXYZW(id, v[0], v[1], v[2], v[3]); break;
        case ParserProperty::kTexture: defaults->AddTexEnvEntry(id, new TexEnv(property.texture)); break;
        // Whatever is not a colour, vector or texture is stored as one float from the first value.
        default: defaults->SetFloat(id, v[0]); break;
        }
    }
    // Hands over the reference made by new, so there is no release here.
    shader->SetDefaultProperties(defaults);

    // Source order is kept because it is the order of preference; a subshader that could not be
    // built is left out.
    for (const std::unique_ptr<ParserSubShader>& parsedSubShader : parsed.subShaders)
        if (SubShader* subShader = BuildSubShader(*parsedSubShader, dependencies, baked, errors))
            shader->AddSubShader(subShader);
    // Must come before pruning, so that the fallback's subshaders are tested against the device
    // too and can save a shader whose own ones cannot run.
    shader->LinkFallback(dependencies, baked);
    shader->CheckDependenciesAndPrune(dependencies, baked);
    return shader;
}

// Null when a referenced pass cannot be found. The subshader is passed down while still being
// filled, so that its passes can record their properties on it.
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderDependencies& dependencies, bool baked,
                          ShaderErrors& errors)
{
    SubShader* subShader = new SubShader();
    for (const std::unique_ptr<ParserBasePass>& parsedPass : parsed.passes)
    {
        switch (parsedPass->kind)
        {
        case ParserBasePass::kGrabPass:
            subShader->AppendPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*parsedPass)));
            break;
        case ParserBasePass::kNormal:
            subShader->AppendPass(BuildPass(static_cast<const ParserPass&>(*parsedPass), errors, *subShader));
            break;
        default:
        {
            int appended = 0;
            AppendUsePass(*parsedPass, dependencies, baked, errors, *subShader, appended);
            // A subshader lacking one of its passes would draw incompletely, so all of it goes,
            // including passes already built, and a later subshader or the fallback gets its
            // chance. With one normal pass and one unresolved reference, nothing remains.
            if (appended == 0)
            {
                delete subShader;
                return nullptr;
            }
            break;
        }
        }
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader;
}

Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, SubShader& subShader)
{
    Pass* pass = new Pass(Pass::kNormal);
    BuildShaderState(pass->GetState(), parsed.state, subShader, *pass);

    const ParserChannelBindings& channels = parsed.state.channels;
    // Starts at 1, so target 0 is not copied. Both counts limit the loop because the parser's
    // table and the device's enum have their own sizes, and a source outside the channel range,
    // such as a negative one, leaves the target unbound.
    for (int target = 1; target < ParserChannelBindings::kTargetCount && target < kVertexCompCount; ++target)
        if (channels.channels[target] >= 0 && channels.channels[target] < kShaderChannelCount)
            pass->GetChannels().Bind(ShaderChannel(channels.channels[target]), VertexComponent(target));
    // Records whether the source declared bindings itself, as opposed to channels that the
    // programs add below.
    pass->SetChannelsFromBindings(channels.targetMask != 0);
    pass->tags = parsed.state.tags;
    pass->name = parsed.name;

    for (int kind = 0; kind < ParserPass::kProgramKindCount; ++kind)
    {
        if (!parsed.programs[kind])
            continue;
        Program* program = BuildProgram(*parsed.programs[kind], errors, *pass);
        // The channels the program reads are merged into the pass. The reference made by the build
        // is given up right after, so the program must not be used here beyond that point.
        pass->AddProgramChannels(pass->GetState().SetProgram(kind, program));
        program->Release();
    }

    for (const ParserTextureStage& parsedStage : parsed.stages)
    {
        TextureStage stage;
        stage.texturePropertyName = parsedStage.texturePropertyName;
        // Absent names need no test, as an id of -1 is ignored.
        RegisterPropertyUse(subShader, *pass, stage.texturePropertyName, kTextureUseBytes);
        stage.matrixPropertyName = parsedStage.matrixPropertyName;
        RegisterPropertyUse(subShader, *pass, stage.matrixPropertyName, kMatrixUseBytes);
        stage.colorCombiner = parsedStage.colorCombiner;
        stage.alphaCombiner = parsedStage.alphaCombiner;
        if (parsedStage.hasConstantColor)
        {
            stage.constantColor = CopyBound(parsedStage.constantColor);
            stage.hasConstantColor = true;
            RegisterVector(subShader, *pass, stage.constantColor);
        }
        pass->textureStages.push_back(stage);
    }
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(Pass::kGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    // Without a name the pass keeps its default texture id.
    if (!parsed.textureName.empty())
        pass->grabTextureName = FastPropertyName(parsed.textureName.c_str()).index;
    return pass;
}

// Picks one variant for each keyword set: the first that the device supports. If the first of
// three variants with equal keywords fails and the second works, the first is built and replaced,
// and the third is skipped without being built.
Program* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors, Pass& pass)
{
    const ShaderKeyword shadowsNative = CreateShaderKeyword("SHADOWS_NATIVE");
    const GfxDevice* device = CurrentGfxDevice();
    const int renderer = device ? device->GetRenderer() : kGfxRendererOpenGLES20Mobile;
    // Keyword sets in the order they first got a built variant, with the variant chosen for each.
    std::vector<std::pair<ShaderKeywordSet, SubProgram*>> chosen;
    for (const std::unique_ptr<ParserSubProgram>& parsedSubProgram : parsed.subPrograms)
    {
        // Points into the vector, which is fine because the vector grows just when no entry was
        // found.
        std::pair<ShaderKeywordSet, SubProgram*>* entry = nullptr;
        for (std::pair<ShaderKeywordSet, SubProgram*>& candidate : chosen)
            if (candidate.first == parsedSubProgram->keywords)
                entry = &candidate;
        if (entry && entry->second->GetGpuProgram() && entry->second->GetGpuProgram()->IsSupported())
            continue;
        // Native shadow variants need shadow samplers; they are left out before anything is
        // compiled.
        if (parsedSubProgram->keywords.IsEnabled(shadowsNative) && !gGraphicsCaps.hasShadowSamplers)
            continue;
        // Text written for another renderer is passed over, so it cannot take the place of a
        // usable variant.
        if (!IsGpuProgramStringSupported(parsedSubProgram->programText, renderer))
            continue;
        SubProgram* subProgram = BuildSubProgram(*parsedSubProgram, errors, pass);
        if (entry)
        {
            // The earlier variant was not supported, so the newer one replaces it whether it works
            // or not. If none works, the last one built stays for this keyword set.
            delete entry->second;
            entry->second = subProgram;
        }
        else
            chosen.emplace_back(parsedSubProgram->keywords, subProgram);
    }
    // The count may be 0 when every variant was passed over; the program then has no variants.
    Program* program = new Program(int(chosen.size()));
    for (const std::pair<ShaderKeywordSet, SubProgram*>& entry : chosen)
        program->AddSubProgram(entry.second, entry.first);
    return program;
}

// Returns a variant in every case. Bad parameters are skipped one by one and reported once at the
// end.
SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, Pass& pass)
{
    std::vector<std::string> messages;
    // The device reflects what its programs read; those uses count for the pass as declared ones do.
    SubProgram* subProgram = new SubProgram(parsed.programText, messages, &pass.GetPropertyUses());
    for (const std::string& message : messages)
        AddShaderError(errors, message, 0, false, false);
    VertexChannelBindings& channels = subProgram->GetChannels();
    // Channels reflected from the program itself win; the parsed bindings fill in when it reported
    // none.
    if (channels.GetTargetMask() == 0)
        for (int target = 1; target < ParserChannelBindings::kTargetCount && target < kVertexCompCount; ++target)
            if (parsed.channels.channels[target] >= 0 && parsed.channels.channels[target] < kShaderChannelCount)
                channels.Bind(ShaderChannel(parsed.channels.channels[target]), VertexComponent(target));
    // With neither source, the vertex position is bound so that the variant has at least one
    // channel.
    if (channels.GetTargetMask() == 0)
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    // A compiled block is outside input: an index, count or unit the device cannot take makes the
    // variant unusable instead of reaching the device.
    bool valid = true;
    GpuProgramParameters& params = subProgram->GetParams(0);
    PropertyNamesSet& uses = pass.GetPropertyUses();
    // Holds pointers into the parse tree, which outlives this call. Loose parameters and those
    // inside constant buffers are gathered so that one loop checks and adds them all.
    std::vector<const ParserValueParam*> values;
    std::vector<const ParserMatrixParam*> matrices;
    for (const ParserValueParam& value : parsed.valueParams)
        values.push_back(&value);
    for (const ParserMatrixParam& matrix : parsed.matrixParams)
        matrices.push_back(&matrix);
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers)
    {
        for (const ParserValueParam& value : buffer.valueParams)
            values.push_back(&value);
        for (const ParserMatrixParam& matrix : buffer.matrixParams)
            matrices.push_back(&matrix);
    }
    for (const ParserValueParam* value : values)
    {
        // The kind is cast to an enum below, so anything but 0 to 2 has to be refused first, as
        // does a count outside 1 to 4.
        if (!ValidShape(value->index, value->componentCount, 4) || value->kind < 0 || value->kind > 2)
        {
            valid = false;
            continue;
        }
        params.AddVectorParam(value->index, ShaderParamType(value->kind), value->componentCount, value->name.c_str(),
                              ParameterID(value->name), &uses);
    }
    for (const ParserMatrixParam* matrix : matrices)
    {
        // The row count varies from 1 to 4; the column count is fixed at 4.
        if (!ValidShape(matrix->index, matrix->rowCount, 4))
        {
            valid = false;
            continue;
        }
        params.AddMatrixParam(matrix->index, matrix->name.c_str(), ParameterID(matrix->name), matrix->rowCount, 4,
                              &uses);
    }
    params.Prepare();
    for (const ParserTextureParam& texture : parsed.textureParams)
    {
        // With 8 units, index or sampler 7 passes and 8 is refused. The dimension is checked
        // because it too is cast to an enum.
        if (texture.index < 0 || texture.index >= gGraphicsCaps.maxTextureUnits || texture.samplerUnit < 0 ||
            texture.samplerUnit >= gGraphicsCaps.maxTextureUnits || texture.dimension < 0 ||
            texture.dimension >= kTexDimCount)
        {
            valid = false;
            continue;
        }
        params.AddTextureParam(texture.index, texture.samplerUnit, texture.name.c_str(), ParameterID(texture.name),
                               TextureDimension(texture.dimension), &uses);
    }
    // Each entry can be in range while the list is still too long, for instance nine textures
    // sharing 8 units.
    if (int(parsed.textureParams.size()) > gGraphicsCaps.maxTextureUnits)
        valid = false;
    for (const ParserBufferParam& buffer : parsed.bufferParams)
    {
        if (buffer.index < 0)
        {
            valid = false;
            continue;
        }
        params.AddBufferParam(buffer.index, buffer.name.c_str(), ParameterID(buffer.name), &uses);
    }
    if (!valid)
    {
        AddShaderError(errors, "A compiled program declares a parameter index, count or texture unit out of range",
                       0, false, false);
        // The variant is still returned, because the caller stores it under its keyword set.
        subProgram->MarkUnusable();
    }
    return subProgram;
}

// Copies the parsed values first, then records properties, then creates the device states, as both
// later steps read the copied state.
void BuildShaderState(ShaderState& state, const ParserShaderState& parsed, SubShader& subShader, Pass& pass)
{
    state.alphaTestReference = CopyBound(parsed.alphaTestRef);
    state.shininess = CopyBound(parsed.shininess);
    state.constantColor = CopyBound(parsed.color);
    state.diffuse = CopyBound(parsed.diffuse);
    state.ambient = CopyBound(parsed.ambient);
    state.specular = CopyBound(parsed.specular);
    state.emission = CopyBound(parsed.emission);
    state.stencilReference = CopyBound(parsed.stencilRef);
    state.fogStart = CopyBound(parsed.fogStart);
    state.fogEnd = CopyBound(parsed.fogEnd);
    state.fogDensity = CopyBound(parsed.fogDensity);
    state.fogColor = CopyBound(parsed.fogColor);
    // Blend factors, operations, colour mask and alpha test share one array and are addressed by
    // the enum, so their order here does not matter.
    state.blend[ShaderState::kSrcBlend] = CopyBound(parsed.srcBlend);
    state.blend[ShaderState::kDstBlend] = CopyBound(parsed.destBlend);
    state.blend[ShaderState::kSrcBlendAlpha] = CopyBound(parsed.srcBlendAlpha);
    state.blend[ShaderState::kDstBlendAlpha] = CopyBound(parsed.destBlendAlpha);
    state.blend[ShaderState::kBlendOp] = CopyBound(parsed.blendOp);
    state.blend[ShaderState::kBlendOpAlpha] = CopyBound(parsed.blendOpAlpha);
    state.blend[ShaderState::kColorMask] = CopyBound(parsed.colorMask);
    state.blend[ShaderState::kAlphaTestCompare] = CopyBound(parsed.alphaTest);
    state.blend[ShaderState::kAlphaToCoverage] = CopyBound(parsed.alphaToMask);
    state.depthWrite = CopyBound(parsed.zWrite);
    state.depthCompare = CopyBound(parsed.zTest);
    state.cullMode = CopyBound(parsed.culling);
    state.offsetUnits = CopyBound(parsed.offsetUnits);
    state.offsetFactor = CopyBound(parsed.offsetFactor);
    state.stencilReadMask = CopyBound(parsed.stencilReadMask);
    state.stencilWriteMask = CopyBound(parsed.stencilWriteMask);
    state.stencilBoth = CopyStencil(parsed.stencilOp);
    state.stencilFront = CopyStencil(parsed.stencilOpFront);
    state.stencilBack = CopyStencil(parsed.stencilOpBack);
    // The parser holds these switches as numbers; any value other than 0 turns them on.
    state.lighting = parsed.lighting != 0;
    state.separateSpecular = parsed.separateSpecular != 0;
    state.fogMode = parsed.fogMode;
    state.colorMaterialMode = parsed.colorMaterial;

    // Records the scalar values listed here. Blend, depth, cull, offset and stencil operations or
    // masks may be bound to properties as well, but are not counted as uses at this point.
    for (const BoundFloat* value :
         {&state.alphaTestReference, &state.shininess, &state.stencilReference, &state.fogStart, &state.fogEnd,
          &state.fogDensity})
        RegisterFloat(subShader, pass, *value);
    for (const BoundVector* color :
         {&state.constantColor, &state.diffuse, &state.ambient, &state.specular, &state.emission, &state.fogColor})
        RegisterVector(subShader, pass, *color);
    // Comes last because it needs the finished state. No material is known during the build, so
    // the global property sheet is passed.
    state.CreateDeviceStates(0, GetGlobalPropertySheet());
}

}  // namespace ShaderLab
