// Feeds arbitrary text to the content tool as a description, built into a temporary folder.
// Whatever the text, the build must end cleanly: a reported fault at worst, and then no folder
// left beside the destination. Half the inputs are raw text; the other half change one value of a
// valid description, so that the run reaches past the JSON parser and the plan into the field
// overlay and the reference resolution.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ContentDescriptionFuzz
//   mkdir -p build/fuzz/corpus-content && build/fuzz/Fuzz/ContentDescriptionFuzz build/fuzz/corpus-content
//     -max_total_time=600 -detect_leaks=0
//   The engine's allocators keep the blocks they free for reuse, so libFuzzer takes one input in
//   twenty or so for a leak and runs it again with a scan of the whole heap, until it gives up
//   after a thousand (half of a ten-minute run); -detect_leaks=0 skips that, and the sanitizer's
//   own leak check at exit still runs.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Testing/TempFolder.h"
#include "Tools/Common/ToolObjectModel.h"
#include "Tools/Content/ContentBuilder.h"

namespace
{
// Made once for the run and removed at exit.
std::unique_ptr<TempFolder> s_Folder;

const char kValid[] = R"({
    "managers": {"PlayerSettings": {"productName": "Fuzz"}, "TagManager": {"tags": ["A"]}},
    "levels": [
        {"scene": "Boot", "objects": [{"name": "Root", "tag": "A", "children": [{"name": "Child",
            "transform": {"fields": {"m_LocalPosition": [1, 2, 3]}},
            "components": [{"class": "MonoBehaviour", "fields": {"m_Script": {"ref": "script"}}}]}]}],
         "assets": [{"class": "MonoScript", "id": "script", "fields": {"m_ClassName": "S"}}]},
        {"scene": "Stage", "objects": [{"name": "Stage"}],
         "assets": [{"class": "TextAsset", "fields": {"m_Script": "x"}}],
         "preload": [{"ref": "script"}, {"ref": "Stage", "component": "Transform"}]}
    ]
})";

// Replaces the n-th value of the valid description (in a depth-first walk) with one read from the
// input; false when the input is no JSON value.
bool MutateValid(const std::string& replacement, size_t n, std::string& out)
{
    nlohmann::json value = nlohmann::json::parse(replacement, nullptr, false);
    if (value.is_discarded())
        return false;
    static const nlohmann::json s_Valid = nlohmann::json::parse(kValid);
    nlohmann::json description = s_Valid;
    size_t index = 0;
    bool replaced = false;
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& node) {
        if (replaced)
            return;
        if (index++ == n)
        {
            node = value;
            replaced = true;
            return;
        }
        if (node.is_structured())
            for (auto& child : node)
                walk(child);
    };
    walk(description);
    out = description.dump();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    s_Folder = std::make_unique<TempFolder>("content-fuzz");
    StartToolObjectModel(&RegisterContentClasses);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string description = input;
    if ((data[0] & 1) && !MutateValid(input, data[0] >> 1, description))
        return 0;
    const std::string target = *s_Folder / "Data";
    const bool built = BuildContentFromText(description, ContentSources{s_Folder->Path(), {}, {}, {}}, target);
    std::set<std::string> entries;
    ListDirectory(s_Folder->Path(), entries);
    // Only the destination may be there, and only after a build that succeeded at least once.
    if (entries.size() > 1 || (built && !IsDirectory(target)))
        abort();
    return 0;
}
