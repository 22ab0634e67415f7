/*
 * Turns the bound render values of one pass into device state objects and sends them, with fog,
 * material colours and programs, to the current device. The build fills the public fields, then
 * CollectPropertyDependencies lists the properties they are bound to and CreateDeviceStates makes
 * one set of objects per key. IsSupported reads the first of those sets, so it has to come after.
 * Apply runs for each draw, picks a set by key and resolves afresh what is not baked into an
 * object, such as the alpha and stencil references. The global fog mode and the stencil switch are
 * shared by all states.
 */
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxThreadableDevice.h"
#include "Runtime/Shaders/ShaderLab/ParserRecords.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace ShaderLab
{
namespace
{
constexpr uint32_t kHashSeed = 0x9747B28Cu;
// IDs from this value up are skipped by CollectID, so they never enter a key.
constexpr int kFirstBuiltinID = 0x40000000;

int s_GlobalFogMode = 0;
bool s_StencilStateAllowed = true;

// Property values arrive as floats from materials and scripts; NaN and huge values must not reach
// a plain integer conversion, which is undefined for them.
int ClampToRange(float value, int low, int high)
{
    // With the range 0 to 255, a value of 300 gives 255 and -3 gives 0.
    return std::max(low, std::min(high, SaturatingInt(value)));
}

void CollectID(int id, const PropertySheet* shaderDefaults, std::vector<int>& ids, bool& nonShader)
{
    // A nameID of -1 marks a fixed value, which cannot change between materials and needs no place
    // in the key.
    if (id < 0 || id >= kFirstBuiltinID)
        return;
    // First-seen order is kept and duplicates are dropped; ComputeFloatPropertiesHash reads the
    // values in this same order.
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
    // A property without a float default in the shader sets the flag that makes Apply work out its
    // own key. Without any defaults sheet, each collected id counts as such a property.
    if (!shaderDefaults || shaderDefaults->GetFloats().count(id) == 0)
        nonShader = true;
}

ColorRGBA ToColor(const Vector4f& v)
{
    return ColorRGBA(v.x, v.y, v.z, v.w);
}

void FillStencilFace(const BoundStencilBlock& block, const PropertySheet* sheet, int32_t& compare, int32_t& pass,
                     int32_t& fail, int32_t& depthFail)
{
    // The limits keep a material's number inside the enum ranges before it goes into a device
    // descriptor.
    compare = ClampToRange(ResolveFloatValue(block.compare, sheet), 0, kFuncCount - 1);
    pass = ClampToRange(ResolveFloatValue(block.pass, sheet), 0, kStencilOpCount - 1);
    fail = ClampToRange(ResolveFloatValue(block.fail, sheet), 0, kStencilOpCount - 1);
    depthFail = ClampToRange(ResolveFloatValue(block.depthFail, sheet), 0, kStencilOpCount - 1);
}
}  // namespace

bool BoundStencilBlock::IsDefault() const
{
    // A field bound to a property is never default, even when the material's value equals the
    // default, because the value is only known once a sheet is given.
    return compare.nameID == -1 && compare.val == float(kFuncAlways) && pass.nameID == -1 && pass.val == 0.0f &&
           fail.nameID == -1 && fail.val == 0.0f && depthFail.nameID == -1 && depthFail.val == 0.0f;
}

ShaderState::ShaderState()
{
    // Only the fourth component changes, so these colours start opaque; fogColor is not among
    // them.
    for (BoundVector* color : {&constantColor, &diffuse, &ambient, &specular, &emission})
        color->w.val = 1.0f;
}

ShaderState::~ShaderState()
{
    // The device owns the state objects; only the program references are ours.
    ReleasePrograms();
}

uint32_t ShaderState::SetProgram(int slot, Program* program)
{
    // The 0 answered here means that no vertex channels are read; a program already in the slot
    // stays.
    if (!program || slot < 0 || slot >= kShaderTypeCount)
        return 0;
    if (!program->IsValid())
    {
        // Nothing in this class clears the flag again, so one invalid program makes IsSupported
        // fail even if a valid one is set later.
        hasUnusableProgram = true;
        return 0;
    }
    // The new reference is taken before the old one is released; otherwise setting the same
    // program again could drop its last reference in between.
    program->AddRef();
    if (m_Programs[slot])
        m_Programs[slot]->Release();
    m_Programs[slot] = program;
    return program->GetChannelsMask();
}

void ShaderState::ReleasePrograms()
{
    for (Program*& program : m_Programs)
    {
        if (program)
            program->Release();
        // Clearing the slot lets the destructor follow an explicit call without releasing a
        // program twice.
        program = nullptr;
    }
}

bool ShaderState::HasShadowVariants() const
{
    for (Program* program : m_Programs)
        if (program && program->UsesShadowKeywords())
            return true;
    return false;
}

// The answer points into m_DeviceStates and is invalid once CreateDeviceStates adds an entry, so
// look it up after creating, as Apply does.
const ShaderState::DeviceStates* ShaderState::FindDeviceStates(uint32_t key) const
{
    for (const DeviceStates& entry : m_DeviceStates)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void ShaderState::CreateDeviceStates(uint32_t key, const PropertySheet* sheet)
{
    // Only the key is compared, not the values. The caller must derive it from the properties this
    // state depends on, or a draw gets objects made for other values.
    if (FindDeviceStates(key))
        return;
    GfxDevice* device = CurrentGfxDevice();
    // Without a device no entry is made, and IsSupported then answers false.
    if (!device)
        return;
    BlendStateDesc blendDesc;
    blendDesc.srcBlend = ClampToRange(ResolveFloatValue(blend[kSrcBlend], sheet), 0, kBlendCount - 1);
    blendDesc.dstBlend = ClampToRange(ResolveFloatValue(blend[kDstBlend], sheet), 0, kBlendCount - 1);
    blendDesc.srcBlendAlpha = ClampToRange(ResolveFloatValue(blend[kSrcBlendAlpha], sheet), 0, kBlendCount - 1);
    blendDesc.dstBlendAlpha = ClampToRange(ResolveFloatValue(blend[kDstBlendAlpha], sheet), 0, kBlendCount - 1);
    blendDesc.blendOp = ClampToRange(ResolveFloatValue(blend[kBlendOp], sheet), 0, 20);
    blendDesc.blendOpAlpha = ClampToRange(ResolveFloatValue(blend[kBlendOpAlpha], sheet), 0, 20);
    // The mask has four bits, so 15 is the largest value; a property value of 16 is clamped to 15
    // rather than losing its bits.
    blendDesc.renderTargetWriteMask = uint32_t(ClampToRange(ResolveFloatValue(blend[kColorMask], sheet), 0, 15));
    blendDesc.alphaTest = ClampToRange(ResolveFloatValue(blend[kAlphaTestCompare], sheet), 0, kFuncCount - 1);
    // Anything other than zero switches this on, 0.5 included; depthWrite below follows the same
    // rule.
    blendDesc.alphaToMask = ResolveFloatValue(blend[kAlphaToCoverage], sheet) != 0.0f ? 1 : 0;

    DepthStateDesc depthDesc;
    depthDesc.depthWrite = ResolveFloatValue(depthWrite, sheet) != 0.0f ? 1 : 0;
    depthDesc.depthFunc = ClampToRange(ResolveFloatValue(depthCompare, sheet), 0, kFuncCount - 1);

    RasterStateDesc rasterDesc;
    rasterDesc.cullMode = ClampToRange(ResolveFloatValue(cullMode, sheet), 0, kCullCount - 1);
    // The units pass through an integer, so the device gets a whole number; the slope factor below
    // keeps its fraction.
    rasterDesc.depthBias = float(SaturatingInt(ResolveFloatValue(offsetUnits, sheet)));
    const float slope = ResolveFloatValue(offsetFactor, sheet);
    // The slope has no range to clamp to, so only NaN is replaced.
    rasterDesc.slopeScaledDepthBias = std::isnan(slope) ? 0.0f : slope;

    StencilStateDesc stencilDesc;
    stencilDesc.readMask = uint8_t(ClampToRange(ResolveFloatValue(stencilReadMask, sheet), 0, 255));
    stencilDesc.writeMask = uint8_t(ClampToRange(ResolveFloatValue(stencilWriteMask, sheet), 0, 255));
    // The shared block takes the place of one face's block: the back one when front faces are
    // culled, the front one in any other cull mode. This needs the resolved cullMode, so the
    // raster descriptor has to be filled first.
    const BoundStencilBlock* front = &stencilFront;
    const BoundStencilBlock* back = &stencilBack;
    if (!stencilBoth.IsDefault())
        (rasterDesc.cullMode == kCullFront ? back : front) = &stencilBoth;
    // A default block leaves its face's descriptor fields at their initial values. There is one
    // enable flag for both faces, so a single non-default block turns the stencil test on.
    if (!front->IsDefault())
    {
        FillStencilFace(*front, sheet, stencilDesc.stencilFuncFront, stencilDesc.stencilPassOpFront,
                        stencilDesc.stencilFailOpFront, stencilDesc.stencilZFailOpFront);
        stencilDesc.stencilEnable = 1;
    }
    if (!back->IsDefault())
    {
        FillStencilFace(*back, sheet, stencilDesc.stencilFuncBack, stencilDesc.stencilPassOpBack,
                        stencilDesc.stencilFailOpBack, stencilDesc.stencilZFailOpBack);
        stencilDesc.stencilEnable = 1;
    }

    DeviceStates entry;
    entry.key = key;
    entry.blend = device->CreateBlendState(blendDesc);
    entry.depth = device->CreateDepthState(depthDesc);
    entry.raster = device->CreateRasterState(rasterDesc);
    entry.stencil = device->CreateStencilState(stencilDesc);
    // The first entry added has a special part: IsSupported judges the pass by it, and Apply falls
    // back to it for an unknown key.
    m_DeviceStates.push_back(entry);
}

void ShaderState::CollectPropertyDependencies(const PropertySheet* shaderDefaults, std::vector<int>& shaderWide)
{
    m_PropertyDependencies.clear();
    m_DependsOnNonShaderProperties = false;
    // alphaTestReference and stencilReference are not listed because Apply hands them to the
    // device beside the state objects; a change in them needs no new object.
    const BoundFloat* const visited[] = {
        &blend[kAlphaTestCompare], &blend[kSrcBlend], &blend[kDstBlend], &blend[kSrcBlendAlpha],
        &blend[kDstBlendAlpha], &blend[kColorMask], &blend[kAlphaToCoverage], &blend[kBlendOp],
        &blend[kBlendOpAlpha], &depthWrite, &depthCompare, &cullMode, &offsetUnits, &offsetFactor,
        &stencilReadMask, &stencilWriteMask};
    for (const BoundFloat* value : visited)
        CollectID(value->nameID, shaderDefaults, m_PropertyDependencies, m_DependsOnNonShaderProperties);
    for (const BoundStencilBlock* block : {&stencilBoth, &stencilFront, &stencilBack})
        for (const BoundFloat* value : {&block->compare, &block->pass, &block->fail, &block->depthFail})
            CollectID(value->nameID, shaderDefaults, m_PropertyDependencies, m_DependsOnNonShaderProperties);
    // The shader-wide list gathers the ids of several states, so what is already in it stays and
    // only missing ids are added.
    for (int id : m_PropertyDependencies)
        if (std::find(shaderWide.begin(), shaderWide.end(), id) == shaderWide.end())
            shaderWide.push_back(id);
}

bool ShaderState::IsSupported() const
{
    if (hasUnusableProgram)
        return false;
    if (m_DeviceStates.empty())
        return false;
    // The descriptor is read back from the device object, so the checks see resolved and clamped
    // values, and only those of the first entry.
    const BlendStateDesc& desc = m_DeviceStates.front().blend->sourceState;
    // This catches a colour multiplied by itself: source colour as the source factor or
    // destination colour as the destination factor. Destination colour as the source factor, as in
    // a multiply blend, does not count.
    const bool usesSourceColor = desc.srcBlend == kBlendSrcColor || desc.srcBlend == kBlendOneMinusSrcColor ||
                                 desc.dstBlend == kBlendDstColor || desc.dstBlend == kBlendOneMinusDstColor;
    if (usesSourceColor && !gGraphicsCaps.hasColorBlendFactors)
        return false;
    // Alpha values that are written out but equal the colour values need no separate alpha
    // support.
    const bool separateAlpha = desc.srcBlendAlpha != desc.srcBlend || desc.dstBlendAlpha != desc.dstBlend ||
                               desc.blendOpAlpha != desc.blendOp;
    if (separateAlpha && !gGraphicsCaps.hasSeparateAlphaBlending)
        return false;
    for (int op : {desc.blendOp, desc.blendOpAlpha})
    {
        if ((op == kBlendOpSub || op == kBlendOpRevSub) && !gGraphicsCaps.hasBlendSubtract)
            return false;
        if ((op == kBlendOpMin || op == kBlendOpMax) && !gGraphicsCaps.hasBlendMinMax)
            return false;
    }
    // CreateDeviceStates limits the operation to 20, so this covers 5 to 20.
    if (desc.blendOp >= 5 && !gGraphicsCaps.hasBlendLogicOperations)
        return false;
    return true;
}

const VertexChannelBindings* ShaderState::Apply(uint32_t key, const PropertySheet* sheet)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return nullptr;
    const int mode = fogMode == -1 ? s_GlobalFogMode : fogMode;
    // Fog has to be set before the shaders, because SetShadersOnDevice reads the device's fog mode
    // to choose a parameter block. Disabling it explicitly keeps the fog of an earlier pass from
    // staying on.
    if (mode != kFogDisabled)
        ApplyFog(mode, fogStart, fogEnd, fogDensity, fogColor, sheet);
    else
        device->DisableFog();

    SubProgram* subPrograms[kShaderTypeCount] = {};
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
        if (m_Programs[slot])
            subPrograms[slot] = m_Programs[slot]->GetMatchingSubProgram();
    SetShadersOnDevice(*device, subPrograms, sheet);

    device->SetFixedFunctionLighting(lighting, separateSpecular, colorMaterialMode);
    if (lighting || m_Programs[kShaderVertex])
        ApplyFixedMaterial(ambient, diffuse, specular, emission, shininess, sheet);
    ApplyFixedColor(constantColor, sheet);

    // The caller's key is replaced by one made from this pass's own dependencies. The first draw
    // with a new combination of values creates its objects and later draws find them, so the list
    // grows with the number of combinations.
    if (m_DependsOnNonShaderProperties)
    {
        key = ComputeFloatPropertiesHash(m_PropertyDependencies, sheet);
        CreateDeviceStates(key, sheet);
    }
    const DeviceStates* states = FindDeviceStates(key);
    // A key that was never prepared draws with the first set of objects instead of whatever state
    // the device was left in.
    if (!states && !m_DeviceStates.empty())
        states = &m_DeviceStates.front();
    if (states)
    {
        ApplyBlendStateWithRef(states->blend, alphaTestReference, sheet);
        device->SetDepthState(states->depth);
        device->SetRasterState(states->raster);
        // While stencil setting is off, the device keeps the stencil state it already has.
        if (s_StencilStateAllowed)
            device->SetStencilState(states->stencil,
                                    ClampToRange(ResolveFloatValue(stencilReference, sheet), 0, 255));
    }
    // The bindings belong to the sub-program, so the pointer must not be kept beyond its life.
    return subPrograms[kShaderVertex] ? &subPrograms[kShaderVertex]->GetChannels() : nullptr;
}

void SetShadersOnDevice(GfxDevice& device, SubProgram* const subPrograms[kShaderTypeCount],
                        const PropertySheet* sheet)
{
    // Such a device gets the sheet itself; the fog choice and the value buffers below are only for
    // threadable devices.
    if (!device.IsThreadable())
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            programs[stage] = subPrograms[stage] ? subPrograms[stage]->GetGpuProgram() : nullptr;
        device.SetShadersMainThread(programs, sheet);
        return;
    }
    GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
    const int renderer = device.GetRenderer();
    int fogIndex = 0;
    // Only for these renderer numbers does the fog mode select a parameter block, held within 0 to
    // 3; the rest use block 0.
    if (renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11)
        fogIndex = std::max(0, std::min(int(device.GetFogParams().mode), SubProgram::kFogModeCount - 1));
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // A pass is applied for every draw: the values of most programs fit on the stack, larger ones
    // go to the heap. The device takes them within SetShadersThreadable.
    constexpr uint32_t kInlineValuesSize = 512;
    alignas(16) uint8_t inlineValues[kShaderTypeCount][kInlineValuesSize];
    // Declared outside the loop because buffers points into these vectors until the device call at
    // the end.
    std::vector<uint8_t> storage[kShaderTypeCount];
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        SubProgram* subProgram = subPrograms[stage];
        if (!subProgram)
            continue;
        GpuProgramParameters& stageParams = subProgram->GetParams(fogIndex);
        // Parameters are prepared on first use for each fog index. This has to happen before
        // GetValuesSize, which gives the size of the buffer to fill.
        if (stageParams.GetStatus() != GpuProgramParameters::kPrepared)
            threadable.CreateShaderParameters(subProgram, FogMode(fogIndex));
        programs[stage] = subProgram->GetGpuProgram();
        params[stage] = &stageParams;
        const uint32_t size = stageParams.GetValuesSize();
        // The program and its parameters still go to the device; only the value buffer stays null.
        if (size == 0 || !sheet)
            continue;
        uint8_t* aligned = inlineValues[stage];
        if (size > kInlineValuesSize)
        {
            // 16 spare bytes keep the values 16-byte aligned whatever the vector's own alignment.
            storage[stage].resize(size + 16);
            // Rounds up to the next multiple of 16: an address ending in 0x08 becomes 0x17 after
            // adding 15 and 0x10 after masking, which uses 8 of the spare bytes.
            aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(storage[stage].data()) + 15) &
                                                 ~uintptr_t(15));
        }
        bool error = false;
        stageParams.PrepareValues(*sheet, aligned, aligned, nullptr, error);
        buffers[stage] = aligned;
    }
    threadable.SetShadersThreadable(programs, params, buffers);
}

void ApplyBlendStateWithRef(const DeviceBlendState* state, const BoundFloat& alphaReference,
                            const PropertySheet* sheet)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetBlendState(state, ResolveFloatValue(alphaReference, sheet));
}

void ApplyFixedMaterial(const BoundVector& ambient, const BoundVector& diffuse, const BoundVector& specular,
                        const BoundVector& emission, const BoundFloat& shininess, const PropertySheet* sheet)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetMaterial(ToColor(ResolveVectorValue(ambient, sheet)), ToColor(ResolveVectorValue(diffuse, sheet)),
                            ToColor(ResolveVectorValue(specular, sheet)),
                            ToColor(ResolveVectorValue(emission, sheet)), ResolveFloatValue(shininess, sheet));
}

void ApplyFixedColor(const BoundVector& color, const PropertySheet* sheet)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetColor(ToColor(ResolveVectorValue(color, sheet)));
}

// The mode must already be resolved: -1 has no special meaning here and would go to the device as
// it is.
void ApplyFog(int mode, const BoundFloat& start, const BoundFloat& end, const BoundFloat& density,
              const BoundVector& color, const PropertySheet* sheet)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    GfxFogParams fog;
    fog.mode = mode;
    fog.color = ToColor(ResolveVectorValue(color, sheet));
    fog.start = ResolveFloatValue(start, sheet);
    fog.end = ResolveFloatValue(end, sheet);
    fog.density = ResolveFloatValue(density, sheet);
    device->EnableFog(fog);
}

void SetGlobalFogMode(int mode)
{
    // Takes effect at the next Apply, and only for passes whose own mode is -1.
    s_GlobalFogMode = mode;
}

int GetGlobalFogMode()
{
    return s_GlobalFogMode;
}

void SetStencilStateAllowed(bool allowed)
{
    // The setting holds for every pass until the next call, so whoever turns it off has to turn it
    // on again.
    s_StencilStateAllowed = allowed;
}

uint32_t ComputeFloatPropertiesHash(const std::vector<int>& ids, const PropertySheet* sheet)
{
    // A state with no bound values therefore has the single key 0 for all materials.
    if (ids.empty())
        return 0;
    std::vector<float> values(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        PropertySource source;
        values[i] = *PropertySheet::GetFloatValuePtr(sheet, ids[i], source);
    }
    // The hash covers the raw bytes, so the order of the ids matters. 0.0 and -0.0 differ in their
    // bits and can lead to two entries with equal states.
    return MurmurHash2(values.data(), values.size() * sizeof(float), kHashSeed);
}

}  // namespace ShaderLab
