/*
 * Cuts, joins and compares paths purely as text, with "/" as the separator. The extension
 * functions share one search for the dot, and the file name function uses the same component
 * search that is offered for raw characters. The base folder is a plain global without a lock;
 * MakeAbsolutePath reads it at each call, so changing it changes what relative paths mean from
 * then on.
 */
#include "Runtime/Core/Files/Path.h"

namespace
{
std::string s_BaseFolder;

char FoldCase(char c)
{
    // Folds ASCII letters only, independent of the locale; the bytes of other UTF-8 characters
    // stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The last "." that no "/" follows, or npos.
size_t FindExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // In "a.b/c" the last dot belongs to a folder, so the path has no extension. A leading dot
    // does count: ".info" has the extension "info".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return std::string::npos;
    return dot;
}
}

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = a.back() == '/';
    const bool bStarts = b.front() == '/';
    // Exactly one separator is dropped: "a/" and "/b" give "a/b".
    if (aEnds && bStarts)
        return a + b.substr(1);
    if (!aEnds && !bStarts)
        return a + "/" + b;
    return a + b;
}

std::string AppendPathExtension(const std::string& path, const std::string& extension)
{
    return extension.empty() ? path : path + "." + extension;
}

std::string GetPathExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string StripPathExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetParentPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GetFileNameFromPath(const std::string& path)
{
    return path.substr(FindLastPathComponent(path.data(), path.size()));
}

size_t FindLastPathComponent(const char* characters, size_t count)
{
    for (size_t i = count; i > 0; --i)
        if (characters[i - 1] == '/')
            return i;
    return 0;
}

bool StartsWithPathNoCase(const std::string& path, const std::string& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(path[i]) != FoldCase(prefix[i]))
            return false;
    // The prefix "data" fits "Data/x" because "/" follows it, but not "Database". A prefix that
    // ends in "/" brings its own boundary.
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/' || prefix.back() == '/';
}

void SplitByCharacter(std::vector<std::string>& out, const char* characters, size_t length, char separator)
{
    size_t start = 0;
    // Runs one step past the end so that the last piece is added too; the length test keeps that
    // step from reading a character. Pieces are appended to what out already holds.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length && characters[i] != separator)
            continue;
        if (i > start)
            out.emplace_back(characters + start, i - start);
        start = i + 1;
    }
}

std::string ConvertPathToPlatform(const std::string& path)
{
    return path;
}

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string MakeAbsolutePath(const std::string& path)
{
    // An empty path gives the base folder itself, and without a base folder a relative path stays
    // relative.
    return IsAbsolutePath(path) ? path : JoinPath(s_BaseFolder, path);
}

void SetBaseFolder(const std::string& path)
{
    s_BaseFolder = path;
}

void ClearBaseFolder()
{
    s_BaseFolder.clear();
}

const std::string& GetBaseFolder()
{
    return s_BaseFolder;
}
