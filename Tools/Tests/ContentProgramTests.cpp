/*
 * The content builder and the dump program are run here as separate processes, and their exit
 * status, printed text and files are checked. A test writes a description into the temporary
 * folder, builds the data folder from it, and mostly judges the result by searching the dump's
 * text. A successful build exits with 0, a description that cannot be read or is invalid with 1,
 * and wrong arguments with 2. The sample project is also built in full and some of its objects are
 * loaded directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

namespace
{
// Adds what a program run needs beyond the base fixture: the description as a file on disk.
class ContentProgramTest : public ContentTest
{
protected:
    // Every call overwrites the same game.json and returns its path, so the call can stand inside
    // a command line. EXPECT is used because ASSERT does not compile in a function that returns a
    // value.
    std::string WriteDescription(const std::string& text)
    {
        const std::string path = m_Folder / "game.json";
        EXPECT_TRUE(WriteBytesToFile(text.data(), text.size(), path));
        return path;
    }
};
}  // namespace

TEST_F(ContentProgramTest, BuildsTheFolderThatTheDumpThenShows)
{
    // The first level becomes mainData, so the second one, "Stage", is the file level0.
    const std::string description = WriteDescription(R"({"levels": [
        {"scene": "Assets/Boot.scene"},
        {"scene": "Assets/Stage.scene", "objects": [{"name": "Stage", "children": [{"name": "Dancer"}]}]}
    ]})");
    // Paths are put in single quotes because the arguments pass through a shell.
    const ProgramRun built = RunContent("'" + description + "' '" + m_Data + "'");
    ASSERT_EQ(0, built.status) << built.output;
    // A successful build prints nothing.
    EXPECT_EQ("", built.output);
    const ProgramRun dumped = RunDump(DataPath("level0"));
    EXPECT_EQ(0, dumped.status) << dumped.output;
    // Two game objects with a Transform each make four objects.
    EXPECT_NE(std::string::npos, dumped.output.find("Objects: 4\n"));
    EXPECT_NE(std::string::npos, dumped.output.find("  m_Name (string) = \"Dancer\"\n"));
    // File ID 0 means the same file, and path ID 2 is the Transform of "Stage", the parent of
    // "Dancer".
    EXPECT_NE(std::string::npos, dumped.output.find("  m_Father (PPtr<Transform>)\n"
                                                    "    m_FileID (int) = 0\n"
                                                    "    m_PathID (int) = 2\n"));
}

TEST_F(ContentProgramTest, ABadDescriptionExitsWithItsReason)
{
    // The name is a number on purpose: valid JSON, but of the wrong type for this key.
    const std::string description = WriteDescription(R"({"levels": [{"scene": "A", "objects": [{"name": 3}]}]})");
    const ProgramRun run = RunContent("'" + description + "' '" + m_Data + "'");
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos,
              run.output.find("Invalid content description at levels[0].objects[0].name: must be a string"))
        << run.output;
    // The bundle folder was made to build in; nothing is left in it.
    EXPECT_TRUE(List(m_Folder / "Bundle").empty());
}

TEST_F(ContentProgramTest, AMissingDescriptionAndBadArgumentsAreReported)
{
    // The / operator binds tighter than +, so the closing quote and the opening quote of the next
    // argument travel along with "none.json" as part of the joined path.
    const ProgramRun missing = RunContent("'" + m_Folder / "none.json' '" + m_Data + "'");
    EXPECT_EQ(1, missing.status);
    EXPECT_NE(std::string::npos,
              missing.output.find("Could not read the content description '" + m_Folder / "none.json'."))
        << missing.output;
    // An empty destination names no folder: the working folder is never taken for it.
    const std::string description = WriteDescription(R"({"levels": [{"scene": "A"}]})");
    // Running inside the temporary folder makes the working folder known, so a build that strayed
    // into it would show in the listing below. The trailing '' passes an empty argument; without
    // it the argument would be missing, which is a different fault.
    const ProgramRun empty =
        RunProgram("cd '" + m_Folder.Path() + "' && " + ORVUN_CONTENT_PROGRAM + " '" + description + "' ''");
    EXPECT_EQ(1, empty.status);
    EXPECT_NE(std::string::npos, empty.output.find("No destination folder was given: the path is empty.")) << empty.output;
    EXPECT_EQ((std::vector<std::string>{"game.json"}), List(m_Folder.Path()));
    // An unknown option gives the usage text and nothing else, hence the comparison of the whole
    // output.
    const ProgramRun usage = RunContent("--fast a b");
    EXPECT_EQ(2, usage.status);
    EXPECT_EQ("usage: orvun-content DESCRIPTION DATA_FOLDER [--search FOLDER]...\n", usage.output);
}

TEST_F(ContentProgramTest, TheSampleBuildsIntoAPlayableDataFolder)
{
    // The search folders supply the managed assemblies, the font and the sounds that the sample's
    // description names without holding them itself.
    const ProgramRun run = RunContent(std::string("'") + ORVUN_SAMPLE_DESCRIPTION + "' '" + m_Data + "' --search '" +
                                      ORVUN_MANAGED_DIR + "' --search '" + ORVUN_DEJAVU_FOLDER + "' --search '" +
                                      ORVUN_SAMPLE_SOUNDS + "'");
    ASSERT_EQ(0, run.status) << run.output;
    for (const char* name : {"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets", "level1",
                             "sharedassets2.assets", "orvun default resources", "Managed/OrvunEngine.dll"})
        EXPECT_TRUE(IsRegularFile(DataPath(name))) << name;

    SerializedFile* mainData = Open("mainData");
    ASSERT_NE(nullptr, mainData);
    // The path ID of the build settings is not fixed by the test, so the object is found by its
    // class.
    int buildSettings = 0;
    for (const ObjectEntry& entry : mainData->GetObjects())
        if (entry.classID == BuildSettings::kClassID)
            buildSettings = entry.pathID;
    // The object the game keeps across level loads starts in the first level.
    const ProgramRun dumped = RunDump(DataPath("mainData"));
    EXPECT_EQ(0, dumped.status) << dumped.output;
    EXPECT_NE(std::string::npos, dumped.output.find("  m_Name (string) = \"Session\"\n"));
    // The boot script's fields, by name, from the folder's own scripts.
    EXPECT_NE(std::string::npos, dumped.output.find("  m_Name (string) = \"\"\n  seconds (int) = 1\n"
                                                    "  nextLevel (string) = \"Menu\"\n  session (PPtr<$GameObject>)\n"))
        << dumped.output;
    // A path relative to the working folder names the same file, scripts and all.
    const ProgramRun relative =
        RunProgram("cd '" + m_Folder / "Bundle" + "' && " + ORVUN_DUMP_PROGRAM + " Data/mainData");
    EXPECT_EQ(0, relative.status) << relative.output;
    // Only the text from the first line break on is compared, so the first lines may differ.
    // substr throws if an output has no line break at all.
    EXPECT_EQ(dumped.output.substr(dumped.output.find('\n')), relative.output.substr(relative.output.find('\n')));
    {
        // Without the scripts the dump still shows the fixed fields and says what it leaves out.
        const std::string managed = m_Data + "/Managed";
        ASSERT_EQ(0, system(("mv '" + managed + "' '" + managed + ".aside'").c_str()));
        const ProgramRun bare = RunDump(DataPath("mainData"));
        // The scripts are put back before the output is judged, because the rest of the test reads
        // the complete folder again.
        ASSERT_EQ(0, system(("mv '" + managed + ".aside' '" + managed + "'").c_str()));
        EXPECT_EQ(0, bare.status) << bare.output;
        // The 20 bytes match the fields shown earlier: 4 for the number, 8 for "Menu" with its
        // length, and 8 for the two numbers of the object reference.
        EXPECT_NE(std::string::npos,
                  bare.output.find("  m_Name (string) = \"\"\n  (20 bytes of script fields not shown: the script of "
                                   "this component is not loaded)\n"))
            << bare.output;
    }
    // The stage's floor carries a box collider of its mesh's size.
    const ProgramRun stage = RunDump(DataPath("level1"));
    EXPECT_EQ(0, stage.status) << stage.output;
    EXPECT_NE(std::string::npos,
              stage.output.find(": BoxCollider\n  m_GameObject (PPtr<GameObject>)\n    m_FileID (int) = 0\n"))
        << stage.output;
    // The floor is flat, so its height is 0 while x and z are 1.
    EXPECT_NE(std::string::npos,
              stage.output.find("  m_IsTrigger (bool) = false\n  m_Enabled (bool) = true\n  m_Size (Vector3f)\n"
                                "    x (float) = 1\n    y (float) = 0\n    z (float) = 1\n"))
        << stage.output;
    BuildSettings* build = CheckedObjectCast<BuildSettings>(Load("mainData", buildSettings));
    ASSERT_NE(nullptr, build);
    // Level files lag one behind the level index, because index 0 is mainData. Index 1 is
    // therefore level0, and index 2, "stage", is level1.
    EXPECT_EQ(5, build->GetLevelCount());
    EXPECT_EQ("level1", build->GetLevelPathName(2));
    EXPECT_EQ(2, build->GetLevelIndexByName("stage"));
    EXPECT_EQ(3, build->GetLevelIndexByName("options"));
    EXPECT_EQ(4, build->GetLevelIndexByName("samples"));

    // Shared assets files do follow the level index, so those of the stage are in
    // sharedassets2.assets.
    PreloadData* stagePreload = CheckedObjectCast<PreloadData>(Load("sharedassets2.assets", 1));
    ASSERT_NE(nullptr, stagePreload);
    EXPECT_EQ(2u, stagePreload->GetAssets().size());
    // As the player finds the built-in resource file.
    Manager().SetPathRemap("library/orvun default resources", DataPath("orvun default resources"));
    // The remap was registered with a lower-case "library" and the load asks for "Library": the
    // lookup has to ignore that difference.
    MonoScript* terrain = CheckedObjectCast<MonoScript>(Load("Library/orvun default resources", 12000));
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ("Terrain", terrain->GetScriptClassName());
}

// The program writes the engine's built-in block into every data folder; a description replaces
// an entry by its path ID, or brings the whole block with "ownBuiltin".
TEST_F(ContentProgramTest, TheBuiltinBlockIsTheToolsUnlessTheDescriptionReplacesItOrBringsItsOwn)
{
    // Already quoted for the shell, since the file name contains spaces.
    const std::string builtin = "'" + m_Data + "/orvun default resources'";
    struct Case
    {
        const char* name;
        const char* description;
        // Texts that the dump must contain, followed by those it must not contain.
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The colon and space after a path ID keep "path ID 105: " from matching a longer number such
    // as 1050. In the same way, the line break after "Objects: 1" rules out 10 or more.
    const Case cases[] = {
        {"none of its own", R"({"levels": [{"scene": "A"}]})",
         {"path ID 105: Shader", "path ID 10754: Material", "path ID 10202: Mesh", "m_Name (string) = \"Sprites-Default\""},
         // Without the engine assembly the skin's class could not be found.
         {"path ID 11000: "}},
        {"one entry replaced",
         R"({"levels": [{"scene": "A"}], "builtin": [
             {"class": "Material", "pathID": 10754, "shader": {"ref": "builtin-spriteShader"}, "fields": {"m_Name": "Mine"}}]})",
         {"path ID 105: Shader", "path ID 10754: Material", "m_Name (string) = \"Mine\""},
         {"m_Name (string) = \"Sprites-Default\""}},
        {"its own block", R"({"levels": [{"scene": "A"}], "ownBuiltin": true, "builtin": [
             {"class": "Texture2D", "pathID": 10001, "fields": {"m_Name": "Cookie", "m_TextureFormat": 1}}]})",
         {"Objects: 1\n", "path ID 10001: Texture2D"},
         {"path ID 105: "}},
    };
    // All cases build into the same data folder, so each build also has to replace the resource
    // file of the one before it. Something left over would be caught by the absent texts.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProgramRun built = RunContent("'" + WriteDescription(c.description) + "' '" + m_Data + "'");
        ASSERT_EQ(0, built.status) << built.output;
        const ProgramRun dumped = RunProgram(std::string(ORVUN_DUMP_PROGRAM) + " " + builtin);
        ASSERT_EQ(0, dumped.status) << dumped.output;
        for (const std::string& text : c.present)
            EXPECT_NE(std::string::npos, dumped.output.find(text)) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(std::string::npos, dumped.output.find(text)) << text;
    }
    // A replacing entry with an ID of its own is what the tool's other entries refer to.
    const std::string shader = GetParentPath(ORVUN_SAMPLE_DESCRIPTION) + "/Shaders/SpritesDefault.shader";
    // The description is joined from two raw strings around the shader's path. In the sequence ")"
    // the first quote belongs to the JSON and the rest closes the raw string. The path is inserted
    // without escaping, so a quote or backslash in it would break the JSON.
    const ProgramRun renamed = RunContent(
        "'" +
        WriteDescription(R"({"levels": [{"scene": "A"}], "builtin": [{"class": "Shader", "id": "mine", "pathID": 10753,
                                                                     "source": ")" + shader + R"("}]})") +
        "' '" + m_Data + "'");
    EXPECT_EQ(0, renamed.status) << renamed.output;

    // "yes" is a string, and only a JSON boolean is accepted.
    const ProgramRun wrong =
        RunContent("'" + WriteDescription(R"({"levels": [{"scene": "A"}], "ownBuiltin": "yes"})") + "' '" + m_Data + "'");
    EXPECT_EQ(1, wrong.status);
    EXPECT_NE(std::string::npos,
              wrong.output.find("Invalid content description at ownBuiltin: must be true (the description brings its "
                                "whole built-in block) or false"))
        << wrong.output;
}
