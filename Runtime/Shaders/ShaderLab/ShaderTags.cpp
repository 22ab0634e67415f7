/*
 * Interns tag texts in one process-wide map from text to id, which is created on first use.
 */
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include <map>
#include <string>

#include "Runtime/Core/Utilities/StringUtilities.h"

namespace ShaderLab
{
namespace
{
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return CompareStringsNoCase(a.c_str(), b.c_str()) < 0;
    }
};
std::map<std::string, int, NoCaseLess>& Registry()
{
    static auto* registry = new std::map<std::string, int, NoCaseLess>();
    return *registry;
}
}  // namespace

int GetShaderTagID(const char* text)
{
    auto& registry = Registry();
    // Entries are only ever removed all together, so the size is the next free id: with two texts
    // registered, a new one gets 2, while a known text keeps its id.
    const int next = int(registry.size());
    return registry.emplace(text ? text : "", next).first->second;
}

const char* GetShaderTagName(int id)
{
    for (const auto& entry : Registry())
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

void CleanupShaderTags()
{
    Registry().clear();
}

}  // namespace ShaderLab
