/*
 * Gives each path a slot index by looking up its lower-case form, while m_PathNames keeps the
 * first spelling for the way back. Both directions share the index from AddFileSlot.
 */
#include "Runtime/Loading/PathNamePersistentManager.h"

#include "Runtime/Core/Utilities/StringUtilities.h"

int PathNamePersistentManager::IndexForExternalRef(const ExternalReference& reference, bool create)
{
    return IndexForPath(reference.pathName, create);
}

int PathNamePersistentManager::IndexForPath(const std::string& path, bool create)
{
    Lock();
    const std::string key = ToLower(path);
    auto found = m_IndexByLowerCasePath.find(key);
    int index = -1;
    if (found != m_IndexByLowerCasePath.end())
        index = found->second;
    else if (create)
    {
        // The new slot's index must equal the position of the path appended below, since
        // PathForIndex uses it to index m_PathNames.
        index = AddFileSlot();
        m_IndexByLowerCasePath.emplace(key, index);
        m_PathNames.push_back(path);
    }
    Unlock();
    return index;
}

std::string PathNamePersistentManager::PathForIndex(int index) const
{
    // An unknown index, -1 included, gives an empty string.
    return index >= 0 && index < static_cast<int>(m_PathNames.size()) ? m_PathNames[index] : std::string();
}

ExternalReference PathNamePersistentManager::ExternalRefForIndex(int index) const
{
    ExternalReference reference;
    reference.pathName = PathForIndex(index);
    return reference;
}
