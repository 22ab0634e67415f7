/*
 * Holds a shader's subshaders and picks by index the one to draw with, overall and for each
 * rendering path, from the LOD limit and the light modes they support. LinkFallback appends copies
 * of another shader's subshaders, and CheckDependenciesAndPrune deletes those that are not
 * supported. Both change the list, so SelectSubShaders has to run after them, or its stored
 * indexes and the render queue no longer fit.
 */
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace ShaderLab
{
namespace
{
// The largest int, so no subshader is excluded until a limit is set.
int s_GlobalMaximumLOD = 0x7FFFFFFF;

struct QueueName
{
    const char* name;
    int queue;
};
// Upper case, because ParseQueueName raises its text before comparing. No name begins another, so
// their order does not matter.
const QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};
}  // namespace

int GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumLODValue(int lod)
{
    // Only stores the limit; a shader that follows it keeps its choice until its SelectSubShaders
    // runs again.
    s_GlobalMaximumLOD = lod;
}

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

// Takes over the caller's reference without adding one. The old sheet is released first, so the
// sheet already held must not be passed in on its last reference.
void RuntimeShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

void RuntimeShader::SetMaximumLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    SelectSubShaders();
}

void RuntimeShader::SelectSubShaders()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->UpdateFlags();
    // -1 means the shader has no limit of its own and follows the global one.
    const int limit = m_MaximumLOD == -1 ? s_GlobalMaximumLOD : m_MaximumLOD;
    m_ActiveSubShader = -1;
    for (int slot = 0; slot < kPathSlotCount; ++slot)
    {
        m_PathSlots[slot] = -1;
        for (int index = 0; index < int(m_SubShaders.size()); ++index)
        {
            const SubShader& subShader = *m_SubShaders[size_t(index)];
            if (subShader.lod > limit)
                continue;
            // The first subshader within the limit, whatever its light modes: with LODs 600, 300
            // and 150 and a limit of 400 this is index 1.
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = index;
            if (subShader.GetLightModeFlags() & (1u << slot))
            {
                m_PathSlots[slot] = index;
                break;
            }
        }
        // A path served by a subshader that an earlier path prefers is left to that path; the
        // lightmapped vertex-lit path keeps its own.
        if (slot != kPathVertexLitLightmapped && m_PathSlots[slot] != -1)
            for (int earlier = 0; earlier < slot; ++earlier)
                if (m_PathSlots[earlier] != -1 && m_PathSlots[earlier] < m_PathSlots[slot])
                {
                    // With an earlier path on subshader 0, a path that found subshader 2 is
                    // cleared, while one that also found 0 stays.
                    m_PathSlots[slot] = -1;
                    break;
                }
    }
    // When every LOD is above the limit, the first subshader is used anyway. With no subshaders
    // the index points at nothing, hence the return below.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;

    // Reset on each run, so that tags of a previously active subshader leave nothing behind.
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const TagMap& tags = GetActiveSubShader().tags;
    const TagMap::const_iterator queue = tags.find(GetShaderTagID("QUEUE"));
    if (queue != tags.end())
    {
        const char* text = GetShaderTagName(queue->second);
        if (!ParseQueueName(text, m_RenderQueue))
        {
            ErrorString(std::string("Undefined Queue: '") + text + "'");
            m_RenderQueue = 2000;
        }
    }
    const TagMap::const_iterator projector = tags.find(GetShaderTagID("IGNOREPROJECTOR"));
    if (projector != tags.end() && projector->second == GetShaderTagID("true"))
        m_IgnoreProjector = true;
}

// Reads a queue name with an optional offset, in any letter case: "Geometry+10" gives 2010 and
// "Transparent-1" gives 2999. On failure outQueue is left untouched; null text fails like empty
// text.
bool RuntimeShader::ParseQueueName(const char* text, int& outQueue)
{
    std::string upper(text ? text : "");
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outQueue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success.
        errno = 0;
        const long offset = strtol(rest, &end, 10);
        // No number follows the name, as in "Geometryx", so this entry does not match.
        if (end == rest)
            continue;
        // A queue is a 32-bit number: an offset that leaves that range names no queue.
        if (errno == ERANGE || offset < INT_MIN || offset > INT_MAX)
            return false;
        // Added in 64 bits, since 4000 plus an offset near INT_MAX would overflow an int.
        const long long queue = (long long)entry.queue + offset;
        if (queue < INT_MIN || queue > INT_MAX)
            return false;
        outQueue = int(queue);
        return true;
    }
    return false;
}

void RuntimeShader::LinkFallback(ShaderDependencies& shaderDependencies, bool baked)
{
    if (fallbackName.empty())
        return;
    Shader* fallback = FindShaderByName(fallbackName, shaderDependencies, baked);
    const RuntimeShader* fallbackShader = fallback ? fallback->GetRuntimeShader() : nullptr;
    if (!fallbackShader)
    {
        // A missing fallback is only logged; the shader goes on with its own subshaders.
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                       fallbackName.c_str());
        return;
    }
    m_SubShaders.reserve(m_SubShaders.size() + fallbackShader->m_SubShaders.size());
    // Copied because each shader deletes its own subshaders. They go to the end, so in the
    // first-match searches the shader's own come first.
    for (const SubShader* subShader : fallbackShader->m_SubShaders)
        m_SubShaders.push_back(new SubShader(*subShader));
}

void RuntimeShader::CheckDependenciesAndPrune(ShaderDependencies& shaderDependencies, bool baked)
{
    for (const std::pair<std::string, std::string>& dependency : dependencies)
        if (!FindShaderByName(dependency.second, shaderDependencies, baked))
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                           dependency.first.c_str(), dependency.second.c_str());
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t index = m_SubShaders.size(); index-- > 0;)
        if (!m_SubShaders[index]->IsSupported(m_DefaultProperties))
        {
            delete m_SubShaders[index];
            m_SubShaders.erase(m_SubShaders.begin() + std::ptrdiff_t(index));
        }
    for (SubShader* subShader : m_SubShaders)
    {
        // Done after pruning, so only the subshaders that remain add to the property dependencies.
        subShader->UpdateChannelsMask(m_DefaultProperties);
        for (int pass = 0; pass < subShader->GetUsablePassCount(); ++pass)
            subShader->GetPass(pass)->GetState().CollectPropertyDependencies(m_DefaultProperties,
                                                                             m_PropertyDependencies);
    }
}

int RuntimeShader::GetTag(int tagID, bool activeOnly) const
{
    // Checked first because the active index is 0 even when there are no subshaders.
    if (m_SubShaders.empty())
        return -1;
    if (activeOnly)
    {
        const TagMap& tags = GetActiveSubShader().tags;
        const TagMap::const_iterator found = tags.find(tagID);
        return found == tags.end() ? -1 : found->second;
    }
    // Otherwise the first subshader with the tag answers, even one that the LOD limit excludes.
    for (const SubShader* subShader : m_SubShaders)
    {
        const TagMap::const_iterator found = subShader->tags.find(tagID);
        if (found != subShader->tags.end())
            return found->second;
    }
    return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    const int own = m_SubShaders[size_t(index)]->GetQueue();
    return own != -1 ? own : m_RenderQueue;
}

const char* RuntimeShader::FindDependencyShaderName(const std::string& dependencyName) const
{
    // The first entry wins if a name occurs twice. The pointer refers to the stored string and
    // lasts only as long as that is unchanged.
    for (const std::pair<std::string, std::string>& dependency : dependencies)
        if (dependency.first == dependencyName)
            return dependency.second.c_str();
    return nullptr;
}

PropertySheet* RuntimeShader::CreatePropertySheetCopy() const
{
    // The caller gets a new sheet of its own, so changes to it leave the shader's defaults alone.
    return m_DefaultProperties ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

Pass* RuntimeShader::FindPassWithLightMode(int lightMode) const
{
    // Searches all subshaders in order, not just the active one.
    for (const SubShader* subShader : m_SubShaders)
    {
        const int index = subShader->FindPassWithLightMode(lightMode);
        if (index != -1)
            return subShader->GetPass(index);
    }
    return nullptr;
}

void RuntimeShader::ReleaseDeviceResources()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->ReleaseDeviceResources();
}

void RuntimeShader::PrepareStatesForKey(uint32_t key, const PropertySheet* sheet)
{
    // Covers inactive subshaders too, so their states are already prepared if a later selection
    // picks them.
    for (SubShader* subShader : m_SubShaders)
        for (int pass = 0; pass < subShader->GetUsablePassCount(); ++pass)
            if (subShader->GetPass(pass)->GetKind() == Pass::kNormal)
                subShader->GetPass(pass)->GetState().CreateDeviceStates(key, sheet);
}

}  // namespace ShaderLab
