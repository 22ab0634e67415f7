#pragma once
// The content tool on the tool object model, in a temporary folder: descriptions are built into
// its "Data" folder and read back through the persistent manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Testing/TestPreferenceStore.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Tools/Content/ContentBuilder.h"
#include "Testing/TempFolder.h"

class ContentTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool Build(const nlohmann::json& description);
    std::string DataPath(const std::string& name) const { return m_Data + "/" + name; }
    PersistentManager& Manager() { return *GetPersistentManager(); }
    // Reads through the persistent manager, the file named as the player names it.
    Object* Load(const std::string& file, int pathID);
    // The opened file's object table and externals.
    SerializedFile* Open(const std::string& file);
    // Every object in memory; the files' mappings stay.
    void UnloadAllObjects();
    // The folder's entries; the temporary folder's too, so that left-overs show.
    std::vector<std::string> List(const std::string& folder) const;
    // What the tool says of a relative file it found in none of the fixture's folders.
    std::string NotFound(const std::string& name) const;

    TestPreferenceStore m_Preferences;
    TempFolder m_Folder{"content"};
    std::string m_Data;
    ContentSources m_Sources;
};

// A small valid description to vary: one level with a game object, its shared assets empty.
nlohmann::json MinimalDescription();
// The minimal description with these shared assets in its level.
nlohmann::json WithAssets(const nlohmann::json& assets);
