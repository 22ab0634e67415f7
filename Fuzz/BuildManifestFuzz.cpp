// Feeds text to the reader of the content tool's build manifest, whose entries a rebuild deletes.
// Whatever the text, every entry it accepts must be a plain file name, or one inside "Managed",
// that stays inside the data folder.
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> entries;
    std::string reason;
    if (!BuildManifest::Parse(std::string(reinterpret_cast<const char*>(data), size), entries, reason))
        return reason.empty() ? (__builtin_trap(), 0) : 0;
    for (const std::string& entry : entries)
    {
        const bool managed = entry.compare(0, 8, "Managed/") == 0;
        if (!IsPlain(managed ? entry.substr(8) : entry) || entry == BuildManifest::kFileName || entry == "Managed")
            __builtin_trap();
    }
    return 0;
}
