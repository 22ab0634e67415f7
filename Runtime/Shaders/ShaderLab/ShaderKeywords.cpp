/*
 * Interns keyword names into indices and holds the global set. The registry comes to life at the
 * first lookup, which adds the built-ins in table order, so "SPOT" is 0 and "HDR_LIGHT_PREPASS_ON"
 * is 18. A clean-up deletes it and raises the generation, which makes a CachedShaderKeyword look
 * its name up again at its next Get.
 */
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

#include <map>
#include <string>

namespace
{
// Their indices are fixed: shaders and the renderer rely on them.
const char* const kBuiltinKeywords[] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
};

std::map<std::string, ShaderKeyword>* s_Keywords = nullptr;
ShaderKeywordSet s_GlobalKeywords;
// Counts the registry's clean-ups, so that kept indices know when they went stale.
int s_Generation = 0;

ShaderKeyword Add(const char* name)
{
    // The size before the insertion is the next free index: the first name after the 19 built-ins
    // gets 19. The name must not be registered yet.
    const ShaderKeyword index = ShaderKeyword(s_Keywords->size());
    s_Keywords->emplace(name, index);
    return index;
}
}  // namespace

ShaderKeyword CreateShaderKeyword(const char* name)
{
    if (!s_Keywords)
    {
        s_Keywords = new std::map<std::string, ShaderKeyword>();
        for (const char* builtin : kBuiltinKeywords)
            Add(builtin);
    }
    const auto found = s_Keywords->find(name ? name : "");
    if (found != s_Keywords->end())
        return found->second;
    if (s_Keywords->size() >= size_t(kMaxShaderKeywords))
        return kNoShaderKeyword;
    return Add(name ? name : "");
}

void CleanupShaderKeywords()
{
    delete s_Keywords;
    s_Keywords = nullptr;
    s_GlobalKeywords.Reset();
    ++s_Generation;
}

ShaderKeyword CachedShaderKeyword::Get()
{
    if (m_Generation != s_Generation)
    {
        m_Keyword = CreateShaderKeyword(m_Name);
        m_Generation = s_Generation;
    }
    return m_Keyword;
}

ShaderKeywordSet& GetGlobalShaderKeywordSet()
{
    return s_GlobalKeywords;
}
