/*
 * Writes and parses the small text file that records when a cache folder was last used and which
 * files it holds. Writing builds the whole text first and stores it in one call. Reading checks
 * the size, loads the text, splits it into lines and range-checks each number before it is used.
 * The caller's variables are set only after every check has passed, so a failed read leaves them
 * as they were.
 */
#include "Runtime/Core/Files/CacheEntryInfo.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"

namespace
{
bool ParseNumber(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty())
        return false;
    // strtoll reports overflow through errno but never clears it, so an older error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long long value = strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at "x" and fails. out is untouched on failure.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}
}

std::vector<std::string> SplitInfoLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        // Without a final line feed this lands one past the size, which also ends the loop.
        // "-1\n\n7" yields "-1" and "7".
        start = end + 1;
    }
    return lines;
}

int CurrentCacheTime()
{
    return int(time(nullptr));
}

size_t WriteCacheEntryInfo(const std::string& folder, int time, const std::vector<std::string>& names)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteBytesToFile(text.data(), text.size(), JoinPath(folder, kCacheEntryInfoName)) ? text.size() : 0;
}

size_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteCacheEntryInfo(folder, CurrentCacheTime(), names);
}

bool ReadCacheEntryInfo(const std::string& folder, int& time, std::vector<std::string>* names)
{
    const std::string path = JoinPath(folder, kCacheEntryInfoName);
    // A missing file and an empty one both give 0 here, and the upper bound is checked before any
    // memory is taken for the text.
    const int64_t length = GetFileLength(path);
    if (length <= 0 || length > int64_t(kMaxCacheEntryInfoBytes))
        return false;
    std::string text;
    if (!ReadWholeFile(text, path))
        return false;
    const std::vector<std::string> lines = SplitInfoLines(text);
    long long marker = 0;
    long long lastUse = 0;
    if (lines.size() < 2 || !ParseNumber(lines[0], -2147483648ll, -1, marker) ||
        !ParseNumber(lines[1], -2147483648ll, 2147483647ll, lastUse))
        return false;
    if (names)
    {
        long long count = 0;
        // A count of 0 still needs a line after it.
        if (lines.size() < 3 || !ParseNumber(lines[2], 0, 2147483647ll, count) ||
            lines.size() - 3 < size_t(count == 0 ? 1 : count))
            return false;
        // The check above keeps this range inside lines. Lines beyond the count are ignored: with
        // a count of 2 and 6 lines, only lines[3] and lines[4] are taken.
        names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    }
    time = int(lastUse);
    return true;
}
