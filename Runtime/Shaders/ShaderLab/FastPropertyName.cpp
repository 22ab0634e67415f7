/*
 * Gives each distinct property name an integer and finds the name again from it. Names of the
 * device's built-in parameters get tagged IDs from the built-in tables; all others are numbered in
 * order of first use. The registry is made by the first Init and dropped by Cleanup, and one lock
 * guards it.
 */
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"

namespace
{
const char kNotInitialised[] = "<noninit>";

struct NameRegistry
{
    std::map<std::string, int, std::less<>> ids; // byte order, as FindByHash scans; found without a copy
    // The pointers stay good because map nodes don't move and no name is erased before the whole
    // registry is deleted.
    std::map<int, const char*> userNames; // into the keys of ids
};

// Names are interned by the loading thread while the main thread's scripts intern theirs.
std::mutex s_Lock;
NameRegistry* s_Registry = nullptr;
// Kept outside the registry so that Cleanup doesn't restart it; a user ID from before can't come
// to mean another name.
int s_NextUserID = 0;

// Needs the lock held, as it advances the counter. Vector index 5 gives 0x40000005.
int ChooseID(const char* name)
{
    int index = 0;
    if (FindBuiltinVectorParam(name, index))
        return int(kShaderPropertyBuiltinVectorTag | uint32_t(index));
    if (FindBuiltinStoredMatrixParam(name, index))
        return int(kShaderPropertyBuiltinMatrixTag | uint32_t(index));
    if (FindBuiltinTexEnvParam(name, index))
        return int(kShaderPropertyBuiltinTexEnvTag | uint32_t(index));
    return s_NextUserID++;
}
}  // namespace

void FastPropertyName::Init(const char* name)
{
    if (!name)
        name = "";
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!s_Registry)
    {
        // Must precede ChooseID, or a built-in name would be interned under a user number.
        InitBuiltinParamNames();
        s_Registry = new NameRegistry();
    }
    auto found = s_Registry->ids.find(name);
    if (found == s_Registry->ids.end())
    {
        found = s_Registry->ids.emplace(name, ChooseID(name)).first;
        if (!IsBuiltin(found->second))
            s_Registry->userNames.emplace(found->second, found->first.c_str());
    }
    index = found->second;
}

const char* FastPropertyName::GetName(int id)
{
    if (id == -1)
        return kNotInitialised;
    // The built-in tables answer null past their end, which such an ID names nothing in.
    const int builtinIndex = GetShaderPropertyBuiltinIndex(id);
    const char* name = nullptr;
    switch (GetShaderPropertyTag(id))
    {
    case kShaderPropertyBuiltinVectorTag:
        name = GetBuiltinVectorParamName(builtinIndex);
        break;
    case kShaderPropertyBuiltinMatrixTag:
        name = GetBuiltinStoredMatrixParamName(builtinIndex);
        break;
    case kShaderPropertyBuiltinTexEnvTag:
        name = GetBuiltinTexEnvParamName(builtinIndex);
        break;
    default:
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        if (s_Registry)
        {
            const auto found = s_Registry->userNames.find(id);
            if (found != s_Registry->userNames.end())
                name = found->second;
        }
        break;
    }
    }
    return name ? name : kNotInitialised;
}

uint32_t FastPropertyName::NameHash(const char* name)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
    // Drops the top four bits: the CRC of "123456789", 0xCBF43926, becomes 0x0BF43926.
    return uint32_t(crc) & 0x0FFFFFFFu;
}

int FastPropertyName::FindByHash(uint32_t hash)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!s_Registry)
        return -1;
    int id = -1;
    // No early exit, since the last match has to win.
    for (const auto& entry : s_Registry->ids)
        if (NameHash(entry.first.c_str()) == hash)
            id = entry.second;
    return id;
}

void FastPropertyName::Cleanup()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // Text pointers GetName gave out for user names end here.
    delete s_Registry;
    s_Registry = nullptr;
    CleanupBuiltinParamNames();
}

int ShaderPropertyNameToIDForDevice(const char* name)
{
    if (!name || !*name)
        return -1;
    return FastPropertyName(name).index;
}
