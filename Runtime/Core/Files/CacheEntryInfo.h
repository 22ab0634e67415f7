#pragma once
// The "__info" file of a cache entry folder: "-1", the last-use time (seconds since 1970), the
// number of files and one file per line, every line ending with a line feed. The folders outlive
// the process and other programs may write them, so reading bounds everything it takes.

#include <cstddef>
#include <string>
#include <vector>

constexpr const char* kCacheEntryInfoName = "__info";
// A larger info file is not one this program wrote.
constexpr size_t kMaxCacheEntryInfoBytes = 1024 * 1024;

// The bytes written, 0 when the file could not be written.
size_t WriteCacheEntryInfo(const std::string& folder, int time, const std::vector<std::string>& names);
size_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& names);
// True when the file is valid: its first line a negative number, its second the time, and, when
// names are wanted, a count followed by at least that many lines.
bool ReadCacheEntryInfo(const std::string& folder, int& time, std::vector<std::string>* names);
int CurrentCacheTime();
// The text's lines without their line feeds, empty ones dropped: how the cache's info files read.
std::vector<std::string> SplitInfoLines(const std::string& text);
