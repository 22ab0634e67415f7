#include "Runtime/Shaders/ScriptMapper.h"

#include <algorithm>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
bool ByShader(const ShaderNameEntry& a, const ShaderNameEntry& b)
{
    return a.first < b.first;
}
}  // namespace

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Shaders);
    if (transfer.IsReading())
        RebuildLookups();
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

void ScriptMapper::RegisterClass()
{
    RegisterObjectClass<ScriptMapper, GlobalGameManager>();
}

void ScriptMapper::AddShader(ShaderReference shader, const std::string& name)
{
    ShaderToNameMap& shaders = m_Shaders.m_ObjectToName;
    ShaderNameEntry entry{shader, name};
    auto at = std::lower_bound(shaders.begin(), shaders.end(), entry, ByShader);
    if (at != shaders.end() && at->first == shader)
    {
        auto names = m_NameToShader.equal_range(at->second);
        for (auto named = names.first; named != names.second; ++named)
        {
            if (named->second == shader)
            {
                m_NameToShader.erase(named);
                break;
            }
        }
        at->second = name;
    }
    else
    {
        shaders.insert(at, entry);
    }
    m_NameToShader.emplace(name, shader);
}

ShaderReference ScriptMapper::FindShader(const std::string& name) const
{
    auto found = m_NameToShader.find(name);
    return found == m_NameToShader.end() ? ShaderReference() : found->second;
}

void ScriptMapper::RebuildLookups()
{
    // As a map keeps it: by shader, the first name read for a shader wins.
    ShaderToNameMap& shaders = m_Shaders.m_ObjectToName;
    std::stable_sort(shaders.begin(), shaders.end(), ByShader);
    shaders.erase(std::unique(shaders.begin(), shaders.end(),
                              [](const ShaderNameEntry& a, const ShaderNameEntry& b) { return a.first == b.first; }),
                  shaders.end());
    m_NameToShader.clear();
    for (const ShaderNameEntry& entry : shaders)
        m_NameToShader.emplace(entry.second, entry.first);
}

ScriptMapper& GetScriptMapper()
{
    return *static_cast<ScriptMapper*>(GetGameManager(kScriptMapperSlot));
}
