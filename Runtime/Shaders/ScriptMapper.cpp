/*
 * Keeps two lookups of the same shader names in step: a vector sorted by shader, which is the
 * stored form, and a multimap from name to shader, which is derived from it. Naming a shader
 * updates both in place, while reading from a file fills the vector alone and then rebuilds the
 * multimap. A search by name tries the exact text first and falls back to the present form of an
 * old built-in name.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <algorithm>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Leaves the name out of the comparison, so a search with a new name still lands on the shader's
// existing entry.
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

void ScriptMapper::AddShader(ShaderReference shader, const std::string& name)
{
    ShaderToNameMap& shaders = m_Shaders.m_ObjectToName;
    ShaderNameEntry entry{shader, name};
    auto at = std::lower_bound(shaders.begin(), shaders.end(), entry, ByShader);
    if (at != shaders.end() && at->first == shader)
    {
        // Other shaders may share the old name, so the pair of this one shader is looked for;
        // erasing by key would unname them all.
        auto names = m_NameToShader.equal_range(at->second);
        for (auto named = names.first; named != names.second; ++named)
        {
            if (named->second == shader)
            {
                m_NameToShader.erase(named);
                // The erase made the iterator invalid, and a shader has just one pair here, so the
                // loop must end.
                break;
            }
        }
        // Overwritten only now, because the old name was the key for finding the pair above.
        at->second = name;
    }
    else
    {
        shaders.insert(at, entry);
    }
    // A multimap puts a new pair behind its equals, so naming a shader again, even with the same
    // name, makes it the latest candidate for FindShaderInMap.
    m_NameToShader.emplace(name, shader);
}

const char* GetAlternativeShaderName(const std::string& name)
{
    // Several old names begin with a blank.
    static const char* const kRenamed[][2] = {
        {" VertexLit", "VertexLit"},
        {" Diffuse", "Diffuse"},
        {" Glossy", "Specular"},
        {" Bumped", "Bumped Diffuse"},
        {" BumpedSpecular", "Bumped Specular"},
        {"ParallaxBump/Diffuse", "Parallax Diffuse"},
        {"ParallaxBump/Specular", "Parallax Specular"},
        {"Alpha/VertexLit", "Transparent/VertexLit"},
        {"Alpha/Diffuse", "Transparent/Diffuse"},
        {"Alpha/Glossy", "Transparent/Specular"},
        {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
        {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
        {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
        {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
        {"Reflective/Glossy", "Reflective/Specular"},
        {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
        {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
        {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
        {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
        {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
        {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
        {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
        {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
        {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
        {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
        {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
        {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
        {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
        {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
        {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
        {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
        {" DiffuseDetail", "Diffuse Detail"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {" Decal", "Decal"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    };
    // The whole text must match, blanks included: " Glossy" gives "Specular", while "Glossy" gives
    // null.
    for (const auto& renamed : kRenamed)
        if (name == renamed[0])
            return renamed[1];
    return nullptr;
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* found = FindShaderInMap(name))
        return found;
    const char* current = GetAlternativeShaderName(name);
    return current ? FindShaderInMap(current) : nullptr;
}

Shader* ScriptMapper::FindShaderInMap(const std::string& name) const
{
    Shader* chosen = nullptr;
    const auto named = m_NameToShader.equal_range(name);
    for (auto entry = named.first; entry != named.second; ++entry)
    {
        Shader* shader = CheckedObjectCast<Shader>(entry->second.Resolve());
        if (!shader)
            continue;
        const int hidden = Shader::kHiddenBuiltinFlags;
        // A shader counts as hidden only with all of these flags set. For equal names in the order
        // visible A, hidden B, visible C, A is taken, B is passed over and C replaces A. A hidden
        // shader is returned only if no visible one resolves.
        if (!chosen || (shader->GetHideFlags() & hidden) != hidden)
            chosen = shader;
    }
    return chosen;
}

void ScriptMapper::RebuildLookups()
{
    // As a map keeps it: by shader, the first name read for a shader wins.
    ShaderToNameMap& shaders = m_Shaders.m_ObjectToName;
    // The sort must be stable for the first name read to win: (7, "A"), (3, "B"), (7, "C") sorts
    // to 3, 7 "A", 7 "C", and the last is then dropped.
    std::stable_sort(shaders.begin(), shaders.end(), ByShader);
    shaders.erase(std::unique(shaders.begin(), shaders.end(),
                              [](const ShaderNameEntry& a, const ShaderNameEntry& b) { return a.first == b.first; }),
                  shaders.end());
    // Filled in shader order, so after a read equal names rank by shader and no longer by the
    // order of the AddShader calls.
    m_NameToShader.clear();
    for (const ShaderNameEntry& entry : shaders)
        m_NameToShader.emplace(entry.second, entry.first);
}

ScriptMapper& GetScriptMapper()
{
    return *static_cast<ScriptMapper*>(GetGameManager(kScriptMapperSlot));
}
