#pragma once
// The catalogue of the engine's own assets in the built-in resource file: internal shaders, the
// default font, primitive meshes and the default GUI skin, found by class and name. It only names
// objects by instance ID; they are read from the file when first resolved.

#include <set>
#include <string>
#include <vector>

class Object;

struct BuiltinResourceEntry
{
    const char* name;
    int classID;
    int pathID;
    int instanceID;
};

class BuiltinResourceManager
{
public:
    static constexpr const char* kResourceFileName = "Library/orvun default resources";
    // Fills the table once the persistent manager exists; sorted by name, then class ID. Asking
    // for the instance IDs does not open the file.
    void BuildTable();
    // Null, silently, for a pair not in the table; null when the row's object cannot be loaded or
    // is not of the class asked for, said once per row with what the built-in file lacks.
    Object* GetResource(int classID, const char* name) const;

    const std::vector<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }

private:
    std::string m_FileName;
    std::vector<BuiltinResourceEntry> m_Entries;
    // Rows already reported: the features asking for them ask again every frame.
    mutable std::set<int> m_Reported;
};

// Made on first use, deleted by the process's shut-down.
BuiltinResourceManager& GetBuiltinResourceManager();
