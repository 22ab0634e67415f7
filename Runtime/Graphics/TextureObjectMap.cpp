/*
 * Keeps texture pointers by ID in one map built on first use; it does not own them, so an entry
 * must be erased before its texture dies.
 */
#include "Runtime/Graphics/TextureObjectMap.h"

#include <map>

namespace
{
std::map<TextureID, Texture*>& Map()
{
    static std::map<TextureID, Texture*> s_Map;
    return s_Map;
}
}  // namespace

void TextureObjectMap::Insert(TextureID texture, Texture* object)
{
    Map().emplace(texture, object);
}

void TextureObjectMap::Erase(TextureID texture)
{
    Map().erase(texture);
}

Texture* TextureObjectMap::Find(TextureID texture)
{
    const auto found = Map().find(texture);
    return found == Map().end() ? nullptr : found->second;
}
