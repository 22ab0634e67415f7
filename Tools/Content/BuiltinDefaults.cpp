/*
 * Merges the tool's own built-in block into a description's "builtin" list. AddBuiltinDefaults
 * indexes the description's entries by path ID, walks a scratch copy of the block and sets aside
 * the defaults nothing replaces, their file names turned into paths in the tool's folders.
 * References are renamed and the defaults appended only after that walk, when every replacement is
 * known. A malformed "builtin" list is left as it stands.
 */
#include "Tools/Content/BuiltinDefaults.h"

#include <map>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionParser.h"

using nlohmann::json;

namespace
{
// The GUI skin is a script object of the engine assembly's: a game without that assembly has no
// GUI to draw with it, and its class could not be found.
const char kNeedsEngineAssembly[] = "needsEngineAssembly";
const char kEngineAssembly[] = "OrvunEngine.dll";

json ReadBlock(const BuiltinDefaults& defaults)
{
    std::string text;
    if (!ReadWholeFile(text, defaults.block))
        FailAt("builtin", "the tool's own built-in block '" + defaults.block + "' could not be read");
    // The block is const, and a const lookup of a missing key is undefined, so contains has to
    // come first.
    const json block = ParseDescription(text);
    if (!block.contains("builtin") || !block["builtin"].is_array())
        FailAt("builtin", "the tool's own built-in block '" + defaults.block + "' lists no \"builtin\" entries");
    return block["builtin"];
}

// The default entries' files live with the tool, never beside the description.
void FindFile(json& name, const BuiltinDefaults& defaults)
{
    for (const std::string& folder : defaults.folders)
        if (const std::string path = JoinPath(folder, name.get<std::string>()); IsRegularFile(path))
        {
            name = path;
            return;
        }
    FailAt("builtin", "the file '" + name.get<std::string>() + "' of the tool's own built-in block '" + defaults.block +
                          "' was not found");
}

void FindFiles(json& entry, const BuiltinDefaults& defaults)
{
    for (const char* key : {"source", "image", "font"})
        if (entry.contains(key))
            FindFile(entry[key], defaults);
    if (entry.contains("fields") && entry["fields"].contains("obj"))
        FindFile(entry["fields"]["obj"], defaults);
}

// Only an object whose single key is a string "ref" counts as a reference; other objects and
// arrays are walked through. With "a" renamed to "b", {"ref": "a"} becomes {"ref": "b"}. The
// lookup happens once, so a further renaming of "b" is not followed.
void RenameRefs(json& value, const std::map<std::string, std::string>& renamed)
{
    if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string())
    {
        auto found = renamed.find(value["ref"].get<std::string>());
        if (found != renamed.end())
            value["ref"] = found->second;
        return;
    }
    if (value.is_structured())
        for (json& item : value)
            RenameRefs(item, renamed);
}

// Copied into the data folder and loaded by the script manager.
bool LoadsEngineAssembly(const json& description)
{
    // A missing list, or one that is no array, counts as empty: the answer is then no, not an
    // error.
    const json managed = description.value("managed", json());
    bool copied = false;
    for (const json& assembly : managed.is_array() ? managed : json::array())
        copied = copied || (assembly.is_object() && assembly.value("file", json()) == kEngineAssembly);
    const json names = description.value("/managers/MonoManager/m_AssemblyNames"_json_pointer, json());
    bool loaded = false;
    for (const json& name : names.is_array() ? names : json::array())
        loaded = loaded || name == kEngineAssembly;
    return copied && loaded;
}
}  // namespace

void AddBuiltinDefaults(json& description, const BuiltinDefaults& defaults)
{
    if (!description.is_object())
        return;
    if (description.contains("ownBuiltin"))
    {
        if (!description["ownBuiltin"].is_boolean())
            FailAt("ownBuiltin", "must be true (the description brings its whole built-in block) or false");
        if (description["ownBuiltin"].get<bool>())
            return;
    }
    json& own = description["builtin"];
    if (own.is_null())
        own = json::array();
    // A malformed list is reported where the description is read.
    if (!own.is_array())
        return;
    // These pointers lead into the elements of own, which a push_back may move, so new entries
    // wait in "added" until the walk is over. Of two entries with the same path ID, the later one
    // is found.
    std::map<int, json*> ownByPathID;
    for (json& entry : own)
        if (entry.is_object() && entry.contains("pathID") && entry["pathID"].is_number_integer())
            ownByPathID[entry["pathID"].get<int>()] = &entry;

    const bool engineAssembly = LoadsEngineAssembly(description);
    std::map<std::string, std::string> renamed;
    json added = json::array();
    for (json& entry : ReadBlock(defaults))
    {
        const std::string id = entry.value("id", std::string());
        auto replaced = ownByPathID.find(entry.value("pathID", 0));
        if (replaced != ownByPathID.end())
        {
            // A replacing entry that has an ID keeps it, and the default's ID is noted so that
            // other defaults can be pointed at the new one.
            json& replacing = *replaced->second;
            if (!id.empty() && !replacing.contains("id"))
                replacing["id"] = id;
            else if (!id.empty() && replacing["id"].is_string())
                renamed[id] = replacing["id"].get<std::string>();
            continue;
        }
        // Tested after the replacement, so a description's own entry at this path ID stays even
        // without the engine assembly.
        if (entry.value(kNeedsEngineAssembly, false) && !engineAssembly)
            continue;
        entry.erase(kNeedsEngineAssembly);
        FindFiles(entry, defaults);
        added.push_back(entry);
    }
    // Waits for the end of the loop because a default may refer to one further down the block.
    // Only the added defaults are renamed, not the description's own entries.
    RenameRefs(added, renamed);
    for (json& entry : added)
        own.push_back(entry);
}
