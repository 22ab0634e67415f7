/*
 * Joins, resolves, tests and reads paths for the script runtime against one shared base folder.
 * The file test and the reader both pass their path through MakeAbsolutePath, so a relative path
 * means another file once SetBaseFolder has run again; no lock guards the folder.
 */
#include "Runtime/Mono/Internal/FileStandIn.h"

#include <sys/stat.h>

#include <cstdio>

namespace MonoFiles
{
namespace
{
std::string s_BaseFolder;
}

void SetBaseFolder(const std::string& path)
{
    s_BaseFolder = path;
}

const std::string& GetBaseFolder()
{
    return s_BaseFolder;
}

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    // One of the two slashes is dropped: "a/" and "/b" give "a/b".
    if (aSlash && bSlash)
        return a + b.substr(1);
    if (!aSlash && !bSlash)
        return a + "/" + b;
    return a + b;
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(s_BaseFolder, path);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadWholeFile(std::string& text, const std::string& path)
{
    text.clear();
    FILE* file = fopen(MakeAbsolutePath(path).c_str(), "rb");
    if (!file)
        return false;
    bool ok = fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? ftell(file) : -1;
    ok = size >= 0 && fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        text.resize(static_cast<size_t>(size));
        // An empty file counts as read: no bytes are asked for, and 0 equals 0.
        ok = fread(&text[0], 1, text.size(), file) == text.size();
    }
    fclose(file);
    if (!ok)
        text.clear();
    return ok;
}
}
