/*
 * Sets up the tool object model and a temporary folder around a test, builds JSON descriptions
 * into that folder and reads the results back through the persistent manager. Build writes to
 * m_Data, and Load and Open make the same folder the base folder, so a test has to build before it
 * reads. The two free functions supply small valid descriptions for tests to extend or spoil.
 */
#include "Tools/Tests/ContentFixture.h"

#include <set>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Tools/Common/ToolObjectModel.h"

void ContentTest::SetUp()
{
    m_Data = m_Folder / "Bundle/Data";
    m_Sources.descriptionFolder = m_Folder.Path();
    // The engine assembly and the tests' scripts.
    m_Sources.searchFolders = {ORVUN_MANAGED_DIR};
    // The store goes in before the object model starts and comes out after it stops, so both steps
    // run with it in place.
    SetPreferenceStore(&m_Preferences);
    StartToolObjectModel(&RegisterContentClasses);
}

void ContentTest::TearDown()
{
    StopToolObjectModel();
    SetPreferenceStore(nullptr);
    ClearBaseFolder();
}

std::string ContentTest::NotFound(const std::string& name) const
{
    std::string searched;
    // The separator is empty until something has been added: folders a and b give "a, b".
    for (const std::string& folder : m_Sources.searchFolders)
        searched += (searched.empty() ? "" : ", ") + folder;
    return "the file '" + name + "' was not found next to the description (" + m_Sources.descriptionFolder +
           ") nor in the --search folders (" + searched + "); name the folder that holds it with --search FOLDER";
}

bool ContentTest::Build(const nlohmann::json& description)
{
    return BuildContentFromText(description.dump(), m_Sources, m_Data);
}

Object* ContentTest::Load(const std::string& file, int pathID)
{
    SetBaseFolder(m_Data);
    return Manager().LoadObjectNow(Manager().InstanceIdForPathAndPathId(file, pathID));
}

SerializedFile* ContentTest::Open(const std::string& file)
{
    SetBaseFolder(m_Data);
    Manager().Lock();
    SerializedFile* opened = Manager().OpenFileByName(file);
    Manager().Unlock();
    return opened;
}

void ContentTest::UnloadAllObjects()
{
    DestroyAllToolObjects();
}

std::vector<std::string> ContentTest::List(const std::string& folder) const
{
    // The set sorts the paths and drops repeats, so the names come back in a repeatable order.
    std::set<std::string> paths;
    ListDirectory(folder, paths);
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(GetFileNameFromPath(path));
    return names;
}

nlohmann::json MinimalDescription()
{
    return nlohmann::json::parse(R"({
        "levels": [
            {"scene": "Assets/Start.scene", "objects": [{"name": "Root"}]}
        ]
    })");
}

nlohmann::json WithAssets(const nlohmann::json& assets)
{
    nlohmann::json description = MinimalDescription();
    description["levels"][0]["assets"] = assets;
    return description;
}
