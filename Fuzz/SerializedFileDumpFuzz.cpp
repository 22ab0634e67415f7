// Damages the files of the sample content and prints them with orvun-dump's reader: every object
// is read by its own class's transfer routine (meshes, textures, shaders, materials, sprites, audio
// clips, game objects and components, the managers), then its bytes are walked by its type tree.
// Whatever the damage, the dump must end cleanly: a reported failure at worst. The content is
// built once, without its scripts, from Content/Sample and the sounds the build makes for it.
//
// Input: the file (first byte), the damaged offset (next two bytes: below 32768 a byte offset, for
// the header, metadata and first objects; above, a place spread over the whole file), then bytes
// XORed in from there.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SerializedFileDumpFuzz
//   mkdir -p build/fuzz/corpus-dump && build/fuzz/Fuzz/SerializedFileDumpFuzz build/fuzz/corpus-dump -max_total_time=600

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"
#include "Testing/TempFolder.h"
#include "Tools/Common/ToolObjectModel.h"
#include "Tools/Content/ContentBuilder.h"
#include "Tools/Dump/SerializedFileDump.h"

namespace
{
std::unique_ptr<TempFolder> s_Folder;
constexpr size_t kMaxFileBytes = 1 << 16;
// The built files: name and bytes.
std::vector<std::pair<std::string, std::string>> s_Files;

// Script components and assets, and the assets a script class makes ("uiAtlas" and the like,
// which name their script).
bool IsScripted(const nlohmann::json& node)
{
    if (!node.is_object())
        return false;
    return node.contains("script") ||
           (node.contains("class") && (node["class"] == "MonoBehaviour" || node["class"] == "MonoScript"));
}

bool RefersTo(const nlohmann::json& node, const std::set<std::string>& removed)
{
    return node.is_object() && node.size() == 1 && node.contains("ref") && node["ref"].is_string() &&
           removed.count(node["ref"].get<std::string>()) != 0;
}

// Takes out the scripted nodes and every reference to what went (which may take more out); true
// when anything went.
bool Strip(nlohmann::json& node, std::set<std::string>& removed)
{
    bool changed = false;
    if (node.is_array())
    {
        for (size_t i = node.size(); i-- > 0;)
            if (IsScripted(node[i]) || RefersTo(node[i], removed))
            {
                if (node[i].is_object() && node[i].contains("id") && node[i]["id"].is_string())
                    removed.insert(node[i]["id"].get<std::string>());
                node.erase(i);
                changed = true;
            }
    }
    else if (node.is_object())
    {
        for (auto member = node.begin(); member != node.end();)
            if (RefersTo(member.value(), removed))
            {
                member = node.erase(member);
                changed = true;
            }
            else
                ++member;
    }
    if (node.is_structured())
        for (auto& child : node)
            changed = Strip(child, removed) || changed;
    return changed;
}

// The sample's description without its scripts, which would need the scripting runtime.
std::string DescriptionWithoutScripts()
{
    std::string text;
    if (!ReadWholeFile(text, ORVUN_SOURCE_DIR "/Content/Sample/Sample.json"))
        __builtin_trap();
    nlohmann::json description = nlohmann::json::parse(text);
    description.erase("managed");
    description["managers"].erase("MonoManager");
    std::set<std::string> removed;
    while (Strip(description, removed))
    {
    }
    return description.dump();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    s_Folder = std::make_unique<TempFolder>("dump-fuzz");
    StartToolObjectModel(&RegisterContentClasses);
    const std::string data = *s_Folder / "Data";
    // The build's own errors are printed: they say why the target cannot start.
    if (!BuildContentFromText(DescriptionWithoutScripts(),
                              ContentSources{ORVUN_SOURCE_DIR "/Content/Sample", {DejaVuFolder(), ORVUN_SAMPLE_SOUNDS}, {}, {}}, data))
        __builtin_trap();
    SetConsolePrintHook(DiscardConsole);
    std::set<std::string> paths;
    ListDirectory(data, paths);
    for (const std::string& path : paths)
    {
        std::string bytes;
        // The built-in resources (most of a megabyte of font and shader data) would only slow the run.
        if (IsDirectory(path) || !ReadWholeFile(bytes, path) || bytes.size() > kMaxFileBytes)
            continue;
        s_Files.emplace_back(GetFileNameFromPath(path), bytes);
    }
    if (s_Files.empty())
        __builtin_trap();
    DestroyAllToolObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::pair<std::string, std::string>& file = s_Files[data[0] % s_Files.size()];
    std::string bytes = file.second;
    const size_t place = size_t(data[1] & 0x7F) << 8 | data[2];
    const size_t offset = (data[1] & 0x80 ? place * bytes.size() / 32768 : place) % bytes.size();
    for (size_t i = 3; i < size && offset + i - 3 < bytes.size(); ++i)
        bytes[offset + i - 3] ^= char(data[i]);
    const std::string path = *s_Folder / file.first;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

    // A fresh manager per input: the damaged file's names and objects do not pile up.
    DeletePersistentManager();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    std::string text;
    DumpSerializedFile(*GetPersistentManager(), path, text);
    DestroyAllToolObjects();
    return 0;
}
