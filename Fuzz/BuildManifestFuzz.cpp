// Feeds text to the reader of the content tool's build manifest, whose entries a rebuild deletes.
// Whatever the text, every entry it accepts must be a plain file name, one inside "Managed", or a
// path of plain names inside the streaming assets ("Raw"), that stays inside the data folder.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target BuildManifestFuzz
//   mkdir -p build/fuzz/corpus-manifest && build/fuzz/Fuzz/BuildManifestFuzz build/fuzz/corpus-manifest -max_total_time=600

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/Content/BuildManifest.h"

namespace
{
bool IsPlain(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\n') == std::string::npos && name.find('\0') == std::string::npos;
}

std::vector<std::string> Split(const std::string& entry)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = entry.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(entry.substr(start, slash - start));
    parts.push_back(entry.substr(start));
    return parts;
}

bool StaysInside(const std::string& entry)
{
    const std::vector<std::string> parts = Split(entry);
    for (const std::string& part : parts)
        if (!IsPlain(part))
            return false;
    if (parts.size() == 1)
        return entry != BuildManifest::kFileName && entry != "Managed" && entry != "Raw";
    return (parts[0] == "Managed" && parts.size() == 2) || parts[0] == "Raw";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> entries;
    std::string reason;
    if (!BuildManifest::Parse(std::string(reinterpret_cast<const char*>(data), size), entries, reason))
        return reason.empty() ? (__builtin_trap(), 0) : 0;
    for (const std::string& entry : entries)
        if (!StaysInside(entry))
            __builtin_trap();
    return 0;
}
