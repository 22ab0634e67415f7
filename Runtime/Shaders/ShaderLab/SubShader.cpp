/*
 * Holds the reference-counted passes of a subshader and sorts out which of them the hardware can
 * use. IsSupported drops unusable passes or moves them behind the usable range, and UpdateFlags
 * then derives the light mode flags, the shadow pass indices and the queue from what is left. The
 * indices refer to positions in the pass list, so UpdateFlags has to follow any change to its
 * order.
 */
#include "Runtime/Shaders/ShaderLab/SubShader.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace ShaderLab
{
namespace
{
// Looked up on each use: the registry starts over after CleanupShaderLab.
int LightModeTag()
{
    return GetShaderTagID("LIGHTMODE");
}

int TagValue(const TagMap& tags, int tag)
{
    // Tag ids start at 0, so -1 cannot be mistaken for a value.
    const TagMap::const_iterator found = tags.find(tag);
    return found == tags.end() ? -1 : found->second;
}
}  // namespace

// The copy shares the passes and takes a reference to each. It counts all of them as usable until
// its own IsSupported has run.
SubShader::SubShader(const SubShader& other)
    : tags(other.tags),
      lod(other.lod),
      m_Passes(other.m_Passes),
      m_UsablePassCount(int(other.m_Passes.size())),
      m_ChannelsMask(other.m_ChannelsMask),
      m_CastsShadows(other.m_CastsShadows),
      m_ShadowCasterPass(other.m_ShadowCasterPass),
      m_ShadowCollectorPass(other.m_ShadowCollectorPass)
{
    for (Pass* pass : m_Passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Takes over the caller's reference, unlike InsertPassFront, which adds one of its own.
void SubShader::AppendPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_UsablePassCount;
}

int SubShader::AppendPassesNamed(const std::string& name, SubShader& target) const
{
    int appended = 0;
    for (Pass* pass : m_Passes)
        if (pass->name == name)
        {
            // The target needs its own reference, since AppendPass does not add one and this
            // subshader keeps its own.
            pass->Retain();
            target.AppendPass(pass);
            ++appended;
        }
    return appended;
}

void SubShader::InsertPassFront(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_UsablePassCount;
}

void SubShader::ReleaseDeviceResources()
{
    for (Pass* pass : m_Passes)
        pass->ReleaseDeviceResources();
}

void SubShader::UpdateChannelsMask(const PropertySheet* sheet)
{
    m_ChannelsMask = 0;
    for (Pass* pass : m_Passes)
        m_ChannelsMask |= pass->GetChannelsMask(sheet);
}

void SubShader::AddPropertyUse(int id)
{
    if (std::find(m_PropertyUses.begin(), m_PropertyUses.end(), id) == m_PropertyUses.end())
        m_PropertyUses.push_back(id);
}

bool SubShader::IsShadowPass(const Pass& pass)
{
    const int value = TagValue(pass.tags, LightModeTag());
    return value != -1 && (value == GetShaderTagID("SHADOWCASTER") || value == GetShaderTagID("SHADOWCOLLECTOR"));
}

void SubShader::RemovePass(size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(index));
    // Passes past the usable range were already taken off the count.
    if (int(index) < m_UsablePassCount)
        --m_UsablePassCount;
}

bool SubShader::IsSupported(const PropertySheet* sheet)
{
    const int rgbm = GetShaderTagID("VertexLMRGBM");
    bool removedAny = false;
    // Passes from `end` on are unsupported shadow passes, kept past the usable range so that they
    // never push a supported pass out of it.
    size_t end = m_Passes.size();
    size_t cursor = 0;
    while (cursor < end)
    {
        Pass* pass = m_Passes[cursor];
        if (pass->IsSupported(sheet))
        {
            ++cursor;
            continue;
        }
        // With passes A, S, B and S an unsupported shadow pass, the list becomes A, B, S and the
        // usable count 2. The cursor stays, because B has moved into the place of S.
        if (IsShadowPass(*pass))
        {
            m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(cursor));
            m_Passes.push_back(pass);
            --end;
            --m_UsablePassCount;
            continue;
        }
        // With fixed-function hardware one unsupported pass rejects the whole subshader, except a
        // VertexLMRGBM pass, which is dropped without setting removedAny.
        if (gGraphicsCaps.hasFixedFunction)
        {
            if (TagValue(pass->tags, LightModeTag()) != rgbm)
                return false;
            RemovePass(cursor);
            --end;
            continue;
        }
        RemovePass(cursor);
        --end;
        removedAny = true;
    }
    // Once a pass has been dropped here, the subshader is accepted only if shadow passes are all
    // that remains.
    if (!removedAny)
        return true;
    if (m_Passes.empty())
        return false;
    for (Pass* pass : m_Passes)
        if (!IsShadowPass(*pass))
            return false;
    m_ShadowPassesOnly = true;
    return true;
}

void SubShader::UpdateFlags()
{
    m_LightModeFlags = 0;
    m_ForwardAddShadows = false;
    bool hasAlways = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->ParseLightMode())
        {
        case kPassVertex: m_LightModeFlags |= kHasVertexPass; break;
        case kPassVertexLM:
        case kPassVertexLMRGBM: m_LightModeFlags |= kHasVertexLMPass; break;
        case kPassForwardBase: m_LightModeFlags |= kHasForwardBasePass; break;
        case kPassPrePassBase:
        case kPassPrePassFinal: m_LightModeFlags |= kHasPrePassPass; break;
        case kPassForwardAdd:
            m_HasForwardAddPass = true;
            m_ForwardAddShadows = m_ForwardAddShadows || pass->GetState().HasShadowVariants();
            break;
        case kPassAlways: hasAlways = true; break;
        default: break;
        }
    }
    // A subshader whose only relevant passes are "always" passes is listed as serving both vertex
    // and forward base rendering.
    if (m_LightModeFlags == 0 && hasAlways)
        m_LightModeFlags = kHasVertexPass | kHasForwardBasePass;
    m_ShadowCasterPass = FindPassWithLightMode(kPassShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(kPassShadowCollector);
    // A missing tag gives -1, which never equals a registered id, so the flag is then left as it
    // was.
    if (TagValue(tags, GetShaderTagID("ForceNoShadowCasting")) == GetShaderTagID("true"))
        m_CastsShadows = false;
    // The queue stays -1 when the tag is missing or its text cannot be parsed; only the second
    // case logs an error.
    m_Queue = -1;
    const int queueTag = TagValue(tags, GetShaderTagID("QUEUE"));
    if (queueTag != -1)
    {
        const char* text = GetShaderTagName(queueTag);
        int queue;
        if (RuntimeShader::ParseQueueName(text, queue))
            m_Queue = queue;
        else
            ErrorString(std::string("Undefined Queue: '") + text + "'");
    }
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    const char* wanted = GetPassLightModeName(lightMode);
    // The search ends at the usable range, so an unsupported shadow pass kept behind it is never
    // found.
    for (int index = 0; index < m_UsablePassCount && index < int(m_Passes.size()); ++index)
    {
        const int value = TagValue(m_Passes[size_t(index)]->tags, LightModeTag());
        if (value != -1 && CompareStringsNoCase(GetShaderTagName(value), wanted) == 0)
            return index;
    }
    return -1;
}

}  // namespace ShaderLab
