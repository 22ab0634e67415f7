/*
 * Makes a pass drawable: it works out the light mode from the tags, tests what the device can run,
 * settles which vertex channels to feed and applies state and programs. Order matters between the
 * steps. IsSupported creates the fixed-function state that ApplyPass sets when no fragment program
 * is active, and GetChannelsMask completes the bindings whose address ApplyPass may return. Grab
 * passes share the class but go to ApplyGrabPass instead.
 */
#include "Runtime/Shaders/ShaderLab/Pass.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace ShaderLab
{
namespace
{
// Indexed by PassLightMode, so the order has to follow the enum; the assertion below catches a
// wrong count but not a swapped pair.
const char* const kLightModeNames[] = {"ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM",
                                       "FORWARDBASE", "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL",
                                       "SHADOWCASTER", "SHADOWCOLLECTOR"};
static_assert(sizeof(kLightModeNames) / sizeof(kLightModeNames[0]) == kPassLightModeCount,
              "a name for every light mode");

constexpr uint32_t kHashSeed = 0x9747B28Cu;

const char* FindTagText(const TagMap& tags, const char* tagName)
{
    const TagMap::const_iterator found = tags.find(GetShaderTagID(tagName));
    return found == tags.end() ? nullptr : GetShaderTagName(found->second);
}

std::string ToUpperASCII(const char* text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}
}  // namespace

const char* GetPassLightModeName(int lightMode)
{
    return lightMode >= 0 && lightMode < kPassLightModeCount ? kLightModeNames[lightMode] : "";
}

GrabPassHooks& GetGrabPassHooks()
{
    static GrabPassHooks s_Hooks;
    return s_Hooks;
}

Pass::Pass(int kind) : m_Kind(kind) {}

Pass::~Pass()
{
    ReleaseDeviceResources();
}

void Pass::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last owner. The
    // acquire-release order makes what other threads wrote before their release visible to the
    // destructor.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void Pass::ReleaseDeviceResources()
{
    m_State.ReleasePrograms();
    if (m_FixedFunctionState.IsValid())
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteTextureCombiners(m_FixedFunctionState);
}

int Pass::ParseLightMode()
{
    // Without a LIGHTMODE tag, lighting decides the mode. A tag overrides it, and an unknown tag
    // value falls back to kPassAlways even when lighting is on.
    int lightMode = m_State.lighting ? kPassVertex : kPassAlways;
    if (const char* value = FindTagText(tags, "LIGHTMODE"))
    {
        lightMode = kPassAlways;
        bool known = false;
        for (int mode = 0; mode < kPassLightModeCount && !known; ++mode)
            if (CompareStringsNoCase(value, kLightModeNames[mode]) == 0)
            {
                lightMode = mode;
                known = true;
            }
        if (!known)
            ErrorString(std::string("Invalid lightMode: ") + value);
    }
    uint32_t softVegetation = 0;
    if (const char* options = FindTagText(tags, "REQUIREOPTIONS"))
        if (ToUpperASCII(options).find("SOFTVEGETATION") != std::string::npos)
            softVegetation = 1;
    // The mode sits in the upper half and the option in bit 0: kPassForwardAdd, 5, with soft
    // vegetation gives 0x50001, from which GetLightMode shifts out 5.
    m_LightModeWord = (uint32_t(lightMode) << 16) | softVegetation;
    return lightMode;
}

bool Pass::IsSupported(const PropertySheet* sheet)
{
    if (m_Kind == kUse)
        return false;
    if (m_Kind == kGrab)
        return RenderTexture::IsEnabled() && gGraphicsCaps.npotRenderTargetSupport >= kNPOTRestricted &&
               gGraphicsCaps.hasGrabPass;
    const bool hasVertexProgram = m_State.GetProgram(kShaderVertex) != nullptr;
    if (!gGraphicsCaps.hasFixedFunction && (!hasVertexProgram || !m_State.GetProgram(kShaderFragment)))
        return false;
    if (!m_State.IsSupported())
        return false;
    // The state is made once and kept, so a later call with another sheet gets the same one and
    // returns before asking for a device.
    if (m_FixedFunctionState.IsValid())
        return true;
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return false;
    const bool usesVertexData = m_State.lighting || hasVertexProgram ||
                                m_Channels.GetSourceForTarget(kVertexCompColor) != kShaderChannelNone ||
                                m_State.colorMaterialMode != 0;
    std::vector<const TextureStage*> stages;
    for (const TextureStage& stage : textureStages)
        stages.push_back(&stage);
    m_FixedFunctionState = device->CreateTextureCombiners(int(stages.size()), stages.data(), sheet,
                                                          usesVertexData, m_State.separateSpecular);
    return m_FixedFunctionState.IsValid();
}

void Pass::SetupChannels(const PropertySheet* sheet)
{
    m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (m_State.lighting)
        m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (m_State.colorMaterialMode != 0)
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (size_t i = 0; i < textureStages.size(); ++i)
    {
        // Sphere and cube mapping derive coordinates from the normal, object mapping adds no
        // channel here, and the other modes feed the first texture coordinate set to the stage's
        // own slot. Stages beyond the last slot get none.
        int dimension, texGen;
        PropertySheet::GetTextureDimensionAndTexGen(sheet, textureStages[i].texturePropertyName, dimension, texGen);
        if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
            m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        else if (texGen != kTexGenObject && kVertexCompTexCoord0 + int(i) < kVertexCompCount)
            m_Channels.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + int(i)));
    }
    Program* fragment = m_State.GetProgram(kShaderFragment);
    if (fragment && !m_State.GetProgram(kShaderVertex))
        fragment->BindTexGenChannels(m_Channels, sheet);
}

uint32_t Pass::GetChannelsMask(const PropertySheet* sheet)
{
    // With nothing bound, the defaults are set up. Explicit bindings drop the catch-all texture
    // coordinate when a vertex program exists; without one, its source is spread over the stages'
    // slots, skipping stages whose dimension is -1 or whose coordinates are generated. The
    // catch-all is then unbound, so a second call finds nothing left to spread.
    const bool hasVertexProgram = m_State.GetProgram(kShaderVertex) != nullptr;
    if (m_Channels.GetTargetMask() == 0)
        SetupChannels(sheet);
    else if (m_ChannelsFromBindings && hasVertexProgram)
        m_Channels.Unbind(kVertexCompTexCoord);
    else if (m_ChannelsFromBindings)
    {
        const ShaderChannel all = m_Channels.GetSourceForTarget(kVertexCompTexCoord);
        if (all != kShaderChannelNone)
        {
            for (size_t i = 0; i < textureStages.size(); ++i)
            {
                int dimension, texGen;
                PropertySheet::GetTextureDimensionAndTexGen(sheet, textureStages[i].texturePropertyName, dimension,
                                                            texGen);
                if (dimension != -1 && texGen == kTexGenNone && kVertexCompTexCoord0 + int(i) < kVertexCompCount)
                    m_Channels.Bind(all, VertexComponent(kVertexCompTexCoord0 + int(i)));
            }
            m_Channels.Unbind(kVertexCompTexCoord);
            m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
    }
    return m_Channels.GetSourceMask() | m_ProgramChannels;
}

const VertexChannelBindings* Pass::ApplyPass(uint32_t key, const PropertySheet* sheet)
{
    if (m_Kind == kGrab)
    {
        ApplyGrabPass(grabTextureName);
        return nullptr;
    }
    if (m_Kind != kNormal)
        return nullptr;
    const VertexChannelBindings* bindings = m_State.Apply(key, sheet);
    GfxDevice* device = CurrentGfxDevice();
    // The state has to be applied first, since this asks which programs are active as a result;
    // combiners are set when no fragment program took over.
    if (device && !device->IsShaderActive(kShaderFragment))
        device->SetTextureCombiners(m_FixedFunctionState, sheet);
    return bindings ? bindings : &m_Channels;
}

bool Pass::AddPropertyUse(int id, uint32_t bytes)
{
    if (!m_PropertyUses.names.insert(id).second)
        return false;
    m_PropertyUses.valueSize += bytes;
    return true;
}

uint32_t Pass::ComputeValuesHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet)
{
    GpuProgramParameters* params[kShaderTypeCount] = {};
    // The block holds the pass address, two keyword words and then the values of the programs in
    // slot order. On a 64-bit platform the first two parts take 8 + 8 = 16 bytes.
    size_t size = sizeof(const Pass*) + 2 * sizeof(uint32_t);
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        Program* program = m_State.GetProgram(slot);
        SubProgram* subProgram = program ? program->GetMatchingSubProgram() : nullptr;
        if (!subProgram)
            continue;
        params[slot] = &subProgram->GetParams(0);
        size += params[slot]->GetValuesSize();
    }
    // Small blocks, the usual case, stay on the stack.
    alignas(16) uint8_t stackBuffer[1984];
    std::vector<uint8_t> heapBuffer;
    uint8_t* buffer = stackBuffer;
    if (size + 15 > sizeof(stackBuffer) + 15)
    {
        heapBuffer.resize(size + 15);
        // Rounds the address up to a multiple of 16, as in 0x1008 + 15 = 0x1017, masked to 0x1010;
        // the 15 extra bytes make room for the shift.
        buffer = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(heapBuffer.data()) + 15) & ~uintptr_t(15));
    }
    // With the address in the block, two passes with equal values still hash different input, and
    // the result has no meaning outside this process.
    const Pass* identity = this;
    memcpy(buffer, &identity, sizeof(identity));
    const uint32_t words[2] = {keywords.GetWord(0), keywords.GetWord(1)};
    memcpy(buffer + sizeof(identity), words, sizeof(words));
    uint8_t* write = buffer + sizeof(identity) + sizeof(words);
    for (GpuProgramParameters* stageParams : params)
    {
        if (!stageParams || stageParams->GetValuesSize() == 0)
            continue;
        bool error = false;
        // Without a sheet the values are zeroed, because the stack buffer starts uninitialised and
        // the hash reads the full size.
        if (sheet)
            stageParams->PrepareValues(*sheet, buffer, write, nullptr, error);
        else
            memset(write, 0, stageParams->GetValuesSize());
        write += stageParams->GetValuesSize();
    }
    return MurmurHash2(buffer, size, kHashSeed);
}

}  // namespace ShaderLab

using ShaderLab::GrabPassHooks;
// Expands the slot list that also declares the struct's members, so a new slot is added in the
// macro alone.
ORVUN_LIST_SLOTS(GrabPassHooks, &ShaderLab::GetGrabPassHooks(), ORVUN_GRAB_PASS_HOOKS_SLOTS)
