#pragma once
// The persistent manager with a table of path names: paths that differ only in ASCII letter case
// are one file, known by the spelling first given.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Loading/PersistentManager.h"

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount) {}

    int IndexForExternalRef(const ExternalReference& reference, bool create) override;
    int IndexForPath(const std::string& path, bool create) override;
    std::string PathForIndex(int index) const override;
    ExternalReference ExternalRefForIndex(int index) const override;

private:
    std::map<std::string, int> m_IndexByLowerCasePath;
    std::vector<std::string> m_PathNames;
};
