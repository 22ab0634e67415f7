// Rebuilding a data folder through the real program: what an earlier build wrote is replaced,
// what anybody else put there is never deleted, and folders a killed build left are cleared.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
const char kManifestHeader[] = "orvun-content manifest 1\n";

// Runs the content program as a separate process and judges it by exit status, printed text and
// what lies on disk afterwards. The tests rely on the data folder being "Data" inside m_Folder /
// "Bundle", so that siblings of the data folder can be checked too.
class ContentRebuildTest : public ContentTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the clip below is written into m_Folder. A failed
        // ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without the clip.
        ContentTest::SetUp();
        // -n takes no input file and -D turns dithering off, so the samples do not vary between
        // runs. The clip is 0.1 s of mono 16-bit sound at 22050 Hz: 2205 samples, or 4410 bytes of
        // sample data.
        ASSERT_EQ(0, std::system(("sox -q -D -n -r 22050 -c 1 -b 16 '" + (m_Folder / "tone.wav") +
                                  "' synth 0.1 sine 440")
                                     .c_str()));
    }

    // Every kind of file the tool writes: levels, shared assets, a streamed clip's companion file,
    // the built-in resources, a managed assembly and streaming assets at the top and in a folder.
    json EveryKindOfOutput() const
    {
        // The first level comes out as mainData and the second as level0, with
        // sharedassets0.assets and sharedassets1.assets beside them. The first test spells out the
        // resulting files, so a change here has to be matched there.
        json description = json::parse(R"({
            "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"}],
            "levels": [
                {"scene": "Assets/Boot.scene", "objects": [{"name": "Root"}]},
                {"scene": "Assets/Stage.scene", "objects": [{"name": "Stage"}]}
            ],
            "builtin": [{"class": "TextAsset", "pathID": 5, "fields": {"m_Name": "Notes", "m_Script": "x"}}]
        })");
        // Added after parsing because the clip's path is known only at run time. The clip hangs on
        // the second level, which is why its companion file is sharedassets1.assets.resS and not
        // sharedassets0.assets.resS.
        description["levels"][1]["assets"] = json::array(
            {json{{"class", "AudioClip"}, {"audio", m_Folder / "tone.wav"}, {"loadMode", 2}}});
        // One source file goes to two destinations: a nested one, for which the tool has to make
        // Raw/Sounds/Low, and one directly in Raw.
        description["raw"] = json::array({json{{"file", m_Folder / "tone.wav"}, {"path", "Sounds/Low/Tone.wav"}},
                                          json{{"file", m_Folder / "tone.wav"}, {"path", "Tone.wav"}}});
        return description;
    }

    std::string WriteDescription(const json& description)
    {
        // The name is fixed, so each call overwrites the description before it. Error messages
        // start with this path, and relative sources are looked up from its folder.
        const std::string path = m_Folder / "game.json";
        const std::string text = description.dump();
        // EXPECT and not ASSERT: GoogleTest's fatal assertions return without a value, so they do
        // not compile in a function that returns one.
        EXPECT_TRUE(WriteBytesToFile(text.data(), text.size(), path));
        return path;
    }

    ProgramRun BuildWithProgram(const json& description, const std::string& folder)
    {
        // The description is written while the command line is put together, so it is on disk
        // before the program starts. The search folder lets the bare name "OrvunEngine.dll" be
        // found. Single quotes keep a path with spaces one argument for the shell.
        return RunContent("'" + WriteDescription(description) + "' '" + folder + "' --search '" + ORVUN_MANAGED_DIR +
                          "'");
    }

    ProgramRun BuildWithProgram(const json& description) { return BuildWithProgram(description, m_Data); }

    std::string ReadText(const std::string& path) const
    {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(text, path)) << path;
        return text;
    }

    void WriteText(const std::string& path, const std::string& text) const
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // but is still marked as failed.
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), path)) << path;
    }

    std::string Refusal(const std::string& what) const
    {
        // The sentence a refused build has to print. Callers compare the position found with 0, so
        // the output must begin with it, while more text may follow.
        return "The destination '" + m_Data + "' holds " + what + "; it is left as it is (give a new or empty folder).";
    }
};

TEST_F(ContentRebuildTest, ARebuildReplacesEveryKindOfOutputAndListsIt)
{
    // The first round builds without an earlier build to replace, the second over the first one's
    // result. Both must meet the same expectations, so a rebuild may neither lose a file nor leave
    // an extra one.
    for (int build = 0; build < 2; ++build)
    {
        SCOPED_TRACE(build == 0 ? "first build" : "rebuild");
        const ProgramRun run = BuildWithProgram(EveryKindOfOutput());
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_EQ("", run.output);
        // The names are expected in byte order: capitals before small letters, and the space in
        // "orvun default resources" before the hyphen in "orvun-content.manifest".
        EXPECT_EQ((std::vector<std::string>{"Managed", "Raw", "level0", "mainData", "orvun default resources",
                                            "orvun-content.manifest", "sharedassets0.assets", "sharedassets1.assets",
                                            "sharedassets1.assets.resS"}),
                  List(m_Data));
        EXPECT_EQ((std::vector<std::string>{"Sounds", "Tone.wav"}), List(DataPath("Raw")));
        EXPECT_EQ((std::vector<std::string>{"Tone.wav"}), List(DataPath("Raw/Sounds/Low")));
        EXPECT_EQ(ReadText(m_Folder / "tone.wav"), ReadText(DataPath("Raw/Sounds/Low/Tone.wav")));
        // The list has its own order, level by level and then built-in resources and streaming
        // assets, not the order of the folder. It names files only, with their path below the data
        // folder: neither Managed nor Raw has a line, and the list does not name itself.
        EXPECT_EQ(std::string(kManifestHeader) +
                      "Managed/OrvunEngine.dll\nmainData\nsharedassets0.assets\nlevel0\nsharedassets1.assets\n"
                      "sharedassets1.assets.resS\norvun default resources\nRaw/Sounds/Low/Tone.wav\nRaw/Tone.wav\n",
                  ReadText(DataPath("orvun-content.manifest")));
        // A build in progress uses sibling folders such as "Data.building-Ab12Cd", so a finished
        // one must have cleared its own away.
        EXPECT_EQ((std::vector<std::string>{"Data"}), List(m_Folder / "Bundle")) << "nothing is left beside it";
    }
    // A smaller build removes what the larger one wrote and it no longer makes.
    const ProgramRun smaller = BuildWithProgram(MinimalDescription());
    // The minimal description has one level and no assemblies or streaming assets. Managed and Raw
    // must go as folders too, not just the files in them.
    ASSERT_EQ(0, smaller.status) << smaller.output;
    EXPECT_EQ((std::vector<std::string>{"mainData", "orvun default resources", "orvun-content.manifest",
                                        "sharedassets0.assets"}),
              List(m_Data));
}

// Whatever a user put into a built folder, or in place of what the build wrote, keeps the folder
// as it is: the files are not deleted and the earlier build stays.
TEST_F(ContentRebuildTest, WhatTheBuildDidNotWriteIsNeverDeleted)
{
    // One way of changing a finished build. The function place gets the data folder and a file
    // outside it to link to; unlisted is the path below the data folder that the refusal must
    // name.
    struct Case
    {
        const char* name;
        std::function<void(const std::string& data, const std::string& outside)> place;
        std::string unlisted;
    };
    const Case cases[] = {
        {"a file in Managed", [this](const std::string& data, const std::string&) {
             WriteText(data + "/Managed/notes.txt", "mine");
         }, "Managed/notes.txt"},
        {"a file carrying an output name", [this](const std::string& data, const std::string&) {
             // The name fits the pattern of a level file, but this build made only mainData and
             // level0. What the tool may delete is decided by its list and not by how a name
             // looks.
             WriteText(data + "/level5", "mine");
         }, "level5"},
        {"a companion file the build did not write", [this](const std::string& data, const std::string&) {
             WriteText(data + "/sharedassets0.assets.resS", "mine");
         }, "sharedassets0.assets.resS"},
        {"a hidden file", [this](const std::string& data, const std::string&) { WriteText(data + "/.notes", "mine"); },
         ".notes"},
        {"a folder", [](const std::string& data, const std::string&) {
             // The folder is empty, so refusing it shows that a folder counts as somebody's own
             // even without a file in it.
             ASSERT_TRUE(CreateDirectory(data + "/Saves"));
         }, "Saves"},
        {"a link in place of a built file", [](const std::string& data, const std::string& outside) {
             // The list still names level0, but a link now stands there. A listed name is not
             // enough: the entry must still be what the build wrote, and the file behind the link
             // must keep its text.
             ASSERT_EQ(0, unlink((data + "/level0").c_str()));
             ASSERT_EQ(0, symlink(outside.c_str(), (data + "/level0").c_str()));
         }, "level0"},
        {"a folder in place of the assemblies' folder", [](const std::string& data, const std::string&) {
             // The listed assembly is gone and an unlisted folder sits in its place. The refusal
             // names Managed/Plugins, the addition, and not the missing file.
             ASSERT_TRUE(DeleteFileOrDirectory(data + "/Managed/OrvunEngine.dll"));
             ASSERT_TRUE(CreateDirectory(data + "/Managed/Plugins"));
         }, "Managed/Plugins"},
        {"a file deep in the streaming assets", [this](const std::string& data, const std::string&) {
             WriteText(data + "/Raw/Sounds/Low/notes.txt", "mine");
         }, "Raw/Sounds/Low/notes.txt"},
        {"a folder in the streaming assets", [](const std::string& data, const std::string&) {
             ASSERT_TRUE(CreateDirectory(data + "/Raw/Sounds/High"));
         }, "Raw/Sounds/High"},
        {"a link in place of a streaming-assets folder", [](const std::string& data, const std::string& outside) {
             // The clip is moved and its old folder becomes a link to the new place, so the listed
             // path Raw/Sounds/Low/Tone.wav still leads to the real file. Looking up the full path
             // alone would notice nothing; the folders on the way have to be checked, and the
             // refusal names the link.
             const std::string elsewhere = GetParentPath(outside) + "/Elsewhere";
             ASSERT_TRUE(CreateDirectory(elsewhere));
             ASSERT_EQ(0, rename((data + "/Raw/Sounds/Low/Tone.wav").c_str(), (elsewhere + "/Tone.wav").c_str()));
             ASSERT_TRUE(DeleteFileOrDirectory(data + "/Raw/Sounds/Low"));
             ASSERT_EQ(0, symlink(elsewhere.c_str(), (data + "/Raw/Sounds/Low").c_str()));
         }, "Raw/Sounds/Low"},
    };
    const std::string outside = m_Folder / "outside.txt";
    WriteText(outside, "outside");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from no folder at all. The second half of the condition covers the
        // first round, where there is nothing to delete yet.
        ASSERT_TRUE(DeleteFileOrDirectory(m_Folder / "Bundle") || !IsDirectory(m_Folder / "Bundle"));
        ASSERT_EQ(0, BuildWithProgram(EveryKindOfOutput()).status);
        c.place(m_Data, outside);
        // Taken after the change, so that the comparison covers the user's addition as well as the
        // build's files.
        const std::vector<std::string> before = List(m_Data);
        const std::string mainData = ReadText(DataPath("mainData"));
        // The second build uses a smaller description on purpose. Had it replaced anything, level0
        // and the other extra files would be gone and the listing would differ.
        const ProgramRun run = BuildWithProgram(MinimalDescription());
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(0u, run.output.find(Refusal("'" + c.unlisted + "', which this tool did not build"))) << run.output;
        EXPECT_EQ(before, List(m_Data));
        EXPECT_EQ(mainData, ReadText(DataPath("mainData")));
        EXPECT_EQ((std::vector<std::string>{"Data"}), List(m_Folder / "Bundle"));
        EXPECT_EQ("outside", ReadText(outside));
    }
    // The user's file in the assemblies' folder is still there after all that.
    ASSERT_TRUE(DeleteFileOrDirectory(m_Folder / "Bundle"));
    ASSERT_EQ(0, BuildWithProgram(EveryKindOfOutput()).status);
    // Here the rebuild uses the same description and would itself fill Managed again. The note
    // must survive that too.
    WriteText(DataPath("Managed/notes.txt"), "mine");
    EXPECT_EQ(1, BuildWithProgram(EveryKindOfOutput()).status);
    EXPECT_EQ("mine", ReadText(DataPath("Managed/notes.txt")));
}

// A list the tool cannot trust names nothing it may delete: the folder is refused whole, and a
// name reaching outside it is never followed.
TEST_F(ContentRebuildTest, AFolderWithoutAListOrWithADamagedOneIsRefused)
{
    // One way of spoiling the list of a finished build. The function damage gets the list's path;
    // reason is the text the refusal gives in parentheses.
    struct Case
    {
        const char* name;
        std::function<void(const std::string& manifest)> damage;
        std::string reason;
    };
    const std::string header = kManifestHeader;
    const std::string damaged = "its 'orvun-content.manifest' is damaged: ";
    const Case cases[] = {
        {"no list", [](const std::string& manifest) { ASSERT_EQ(0, unlink(manifest.c_str())); },
         "it has no 'orvun-content.manifest' listing what an earlier build wrote"},
        {"another file's text", [this](const std::string& manifest) { WriteText(manifest, "mainData\nlevel0\n"); },
         damaged + "it does not start with the line \"orvun-content manifest 1\""},
        {"an empty file", [this](const std::string& manifest) { WriteText(manifest, ""); },
         damaged + "it does not start with the line \"orvun-content manifest 1\""},
        {"a parent folder's file", [this, header](const std::string& manifest) {
             // The first entry is valid and only the second is not. One bad line spoils the whole
             // list, so mainData must stay as well.
             WriteText(manifest, header + "mainData\n../outside.txt\n");
         }, damaged + "line 3 names no file this tool writes"},
        {"an absolute path", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "/etc/hostname\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"a way out of Managed", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "Managed/../../outside.txt\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"a way out of the streaming assets", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "Raw/Data/../../../outside.txt\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"an empty name in the streaming assets", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "Raw/Data//songs\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"the streaming assets' folder", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "Raw\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"an empty line", [this, header](const std::string& manifest) { WriteText(manifest, header + "\n"); },
         damaged + "line 2 names no file this tool writes"},
        {"the list itself", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "orvun-content.manifest\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"the assemblies' folder", [this, header](const std::string& manifest) {
             WriteText(manifest, header + "Managed\n");
         }, damaged + "line 2 names no file this tool writes"},
        {"a link", [this](const std::string& manifest) {
             // The link leads to the genuine, undamaged list. It is still refused, because the
             // list has to be a regular file in the folder itself.
             const std::string elsewhere = m_Folder / "list";
             ASSERT_EQ(0, rename(manifest.c_str(), elsewhere.c_str()));
             ASSERT_EQ(0, symlink(elsewhere.c_str(), manifest.c_str()));
         }, "its 'orvun-content.manifest' is no list this tool wrote"},
        {"a folder", [](const std::string& manifest) {
             ASSERT_EQ(0, unlink(manifest.c_str()));
             ASSERT_TRUE(CreateDirectory(manifest));
         }, "its 'orvun-content.manifest' is no list this tool wrote"},
    };
    // Three of the lists point exactly here. From the data folder, "../outside.txt",
    // "Managed/../../outside.txt" and "Raw/Data/../../../outside.txt" each end at
    // Bundle/outside.txt, so following any of them would delete this file.
    const std::string outside = m_Folder / "Bundle/outside.txt";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DeleteFileOrDirectory(m_Folder / "Bundle") || !IsDirectory(m_Folder / "Bundle"));
        ASSERT_EQ(0, BuildWithProgram(MinimalDescription()).status);
        // Written anew in each round, after the build, because the reset above removes Bundle with
        // everything in it.
        WriteText(outside, "outside");
        c.damage(DataPath("orvun-content.manifest"));
        const std::vector<std::string> before = List(m_Data);
        const ProgramRun run = BuildWithProgram(MinimalDescription());
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(0u, run.output.find(Refusal("what this tool did not build (" + c.reason + ")"))) << run.output;
        EXPECT_EQ(before, List(m_Data));
        EXPECT_EQ("outside", ReadText(outside));
    }
}

// A build killed while it listed an entry left a last line without its line break: the file it
// was about to write was never made, so the line names nothing to delete.
TEST_F(ContentRebuildTest, AListCutInItsLastLineStillServes)
{
    ASSERT_EQ(0, BuildWithProgram(MinimalDescription()).status);
    const std::string manifest = DataPath("orvun-content.manifest");
    // The list ends with a line break, so "leve" becomes a last line of its own without one. It
    // names no file of the tool, yet the build has to pass over it and not call the list damaged.
    WriteText(manifest, ReadText(manifest) + "leve");
    const ProgramRun run = BuildWithProgram(MinimalDescription());
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ((std::vector<std::string>{"mainData", "orvun default resources", "orvun-content.manifest",
                                        "sharedassets0.assets"}),
              List(m_Data));
}

TEST_F(ContentRebuildTest, FoldersAKilledBuildLeftAreRemovedAndNamed)
{
    const std::string bundle = m_Folder / "Bundle";
    ASSERT_TRUE(CreateDirectory(bundle));
    const std::string header = kManifestHeader;
    // Each as a build leaves it: its list, the files listed so far, a line cut short.
    const auto leave = [&](const std::string& name, bool marked) {
        const std::string folder = bundle + "/" + name;
        EXPECT_TRUE(CreateDirectory(folder));
        // The leftover holds two listed files, one of them in a subfolder, so clearing it means
        // removing Managed as well. The list breaks off at "sharedass", a name whose file does not
        // exist.
        EXPECT_TRUE(CreateDirectory(folder + "/Managed"));
        WriteText(folder + "/Managed/OrvunEngine.dll", "MZ");
        WriteText(folder + "/mainData", "partial");
        if (marked)
            WriteText(folder + "/orvun-content.manifest", header + "Managed/OrvunEngine.dll\nmainData\nsharedass");
        return folder;
    };
    // A leftover is known by the data folder's name, then ".building-" or ".previous-", then six
    // characters, and by a list inside it. Each of the next folders breaks one of these conditions
    // or adds something: no list, seven characters, another folder's name, a user's file.
    const std::string killed = leave("Data.building-Ab12Cd", true);
    const std::string killedWhileMoving = leave("Data.previous-Qw34Er", true);
    const std::string unmarked = leave("Data.building-Zz99Yy", false);
    const std::string otherName = leave("Data.building-Ab12Cd7", true);
    const std::string otherFolder = leave("Saves.building-Ab12Cd", true);
    const std::string withNotes = leave("Data.building-Nt56Sx", true);
    WriteText(withNotes + "/notes", "mine");
    const std::string running = leave("Data.building-Rn78Gh", true);
    // A build still running holds its list locked.
    const int held = open((running + "/orvun-content.manifest").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open file, so the program, which opens the list for itself, finds
    // it taken. It lasts until the descriptor is closed after the run; closing it earlier would
    // make the folder look abandoned.
    ASSERT_EQ(0, flock(held, LOCK_EX));
    const std::string linked = bundle + "/Data.building-Lk90Mn";
    // The link's name fits a leftover exactly and its target is a complete one with a list.
    // Neither may be removed: the target's own name does not fit, and a link is not a folder the
    // build made.
    ASSERT_EQ(0, symlink(leave("target", true).c_str(), linked.c_str()));
    // Its assemblies' folder replaced by a link: what the link leads to is not the build's.
    const std::string plugins = bundle + "/Plugins";
    ASSERT_TRUE(CreateDirectory(plugins));
    WriteText(plugins + "/OrvunEngine.dll", "mine");
    // The folder's name and list are in order, but Managed leads to Plugins. Deleting the listed
    // Managed/OrvunEngine.dll by its path would remove the user's assembly there.
    const std::string redirected = bundle + "/Data.building-Rd12Ct";
    ASSERT_TRUE(CreateDirectory(redirected));
    ASSERT_EQ(0, symlink(plugins.c_str(), (redirected + "/Managed").c_str()));
    WriteText(redirected + "/orvun-content.manifest", header + "Managed/OrvunEngine.dll\n");

    const ProgramRun run = BuildWithProgram(MinimalDescription());
    close(held);
    ASSERT_EQ(0, run.status) << run.output;
    // Several folders are reported in one run, so the messages are searched for anywhere in the
    // output and no order among them is required.
    EXPECT_NE(std::string::npos, run.output.find("Removed '" + killed + "', left behind by a build that did not finish.\n"))
        << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find("Removed '" + killedWhileMoving + "', left behind by a build that did not finish.\n"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("'" + withNotes +
                                                 "' was left behind by a build that did not finish; it holds what this "
                                                 "tool did not build, so what remains is left as it is.\n"))
        << run.output;
    EXPECT_FALSE(IsDirectory(killed));
    EXPECT_FALSE(IsDirectory(killedWhileMoving));
    // The user's file stays, with the list that marks the folder.
    EXPECT_EQ((std::vector<std::string>{"notes", "orvun-content.manifest"}), List(withNotes));
    // These must be whole and not merely present: both files are checked, since a partial clean-up
    // would leave the folder itself behind.
    for (const std::string& kept : {unmarked, otherName, otherFolder, running, bundle + "/target"})
    {
        SCOPED_TRACE(kept);
        EXPECT_TRUE(IsRegularFile(kept + "/mainData"));
        EXPECT_TRUE(IsRegularFile(kept + "/Managed/OrvunEngine.dll"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_EQ("mine", ReadText(plugins + "/OrvunEngine.dll"));
    EXPECT_TRUE(std::filesystem::is_symlink(redirected + "/Managed"));
    EXPECT_EQ((std::vector<std::string>{"mainData", "orvun default resources", "orvun-content.manifest",
                                        "sharedassets0.assets"}),
              List(m_Data));
}

// A source must be a file to read: anything else is named for what it is.
TEST_F(ContentRebuildTest, ASourceThatIsNoRegularFileIsNamedForWhatItIs)
{
    const std::string folder = m_Folder / "Images";
    ASSERT_TRUE(CreateDirectory(folder));
    const std::string fifo = m_Folder / "pipe";
    // Nobody writes to the pipe, so an ordinary open for reading would wait forever. The tool has
    // to look at the kind of file before it opens it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    struct Case
    {
        std::string path;
        std::string kind;
    };
    // /dev/zero never reaches an end, so reading it whole would not finish; like the pipe, it has
    // to be turned down by its kind.
    const Case kinds[] = {{folder, "a folder"}, {"/dev/zero", "a device"}, {fifo, "a FIFO (a named pipe)"}};
    // One place in a description that names a source file. The function builds a description with
    // the path put there, and at is how the error message points to that place.
    struct Use
    {
        const char* name;
        std::function<json(const std::string& path)> description;
        std::string at;
    };
    const Use uses[] = {
        {"image", [](const std::string& path) {
             json d = MinimalDescription();
             d["levels"][0]["assets"] = json::array({json{{"class", "Texture2D"}, {"image", path}}});
             return d;
         }, "levels[0].assets[0].image"},
        {"audio", [](const std::string& path) {
             json d = MinimalDescription();
             d["levels"][0]["assets"] = json::array({json{{"class", "AudioClip"}, {"audio", path}}});
             return d;
         }, "levels[0].assets[0].audio"},
        {"mesh", [](const std::string& path) {
             json d = MinimalDescription();
             d["levels"][0]["assets"] = json::array({json{{"class", "Mesh"}, {"fields", {{"obj", path}}}}});
             return d;
         }, "levels[0].assets[0].fields.obj"},
        {"shader", [](const std::string& path) {
             json d = MinimalDescription();
             d["levels"][0]["assets"] = json::array({json{{"class", "Shader"}, {"source", path}}});
             return d;
         }, "levels[0].assets[0].source"},
        {"assembly", [](const std::string& path) {
             json d = MinimalDescription();
             d["managed"] = json::array({json{{"file", "Game.dll"}, {"source", path}}});
             return d;
         }, "managed[0].source"},
    };
    for (const Case& kind : kinds)
        for (const Use& use : uses)
        {
            SCOPED_TRACE(kind.kind + " as " + use.name);
            // Three kinds in five places make 15 runs. The message must be the same wherever the
            // path is used, apart from the place it names.
            const ProgramRun run = BuildWithProgram(use.description(kind.path));
            EXPECT_EQ(1, run.status);
            // The description's own file comes first, as a compiler names it.
            EXPECT_EQ(0u, run.output.find(m_Folder / "game.json: Invalid content description at " + use.at + ": '" +
                                          kind.path + "' is " + kind.kind + "; a regular file is needed\n"))
                << run.output;
        }
    // The description itself; a FIFO would have the tool wait for a writer.
    for (const Case& kind : kinds)
    {
        SCOPED_TRACE(kind.kind + " as the description");
        // If the program did hang on the pipe, timeout would end it after 60 seconds with its own
        // status, 124, and the check for 1 would fail instead of the whole test run standing
        // still.
        const ProgramRun run = RunProgram("timeout 60 " + std::string(ORVUN_CONTENT_PROGRAM) + " '" + kind.path +
                                          "' '" + m_Data + "'");
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(0u, run.output.find("The content description '" + kind.path + "' is " + kind.kind +
                                      "; a regular file is needed.\n"))
            << run.output;
    }
    // Found relative to the description's folder, the message names where it was found.
    const ProgramRun relative = BuildWithProgram(uses[0].description("Images"));
    // "Images" is looked up beside game.json, in m_Folder, so the message has to show the full
    // path of the folder made above. The slash binds tighter than the plus signs, so the message
    // text is simply joined to the folder's path.
    EXPECT_EQ(0u, relative.output.find(m_Folder / "game.json: Invalid content description at levels[0].assets[0].image: '" +
                                       folder + "' is a folder; a regular file is needed\n"))
        << relative.output;
}

// A plain TEST without the fixture, since printing the usage needs neither a folder nor the sound
// clip.
TEST(ToolProgramTest, HelpPrintsTheUsageAndSucceeds)
{
    const ProgramRun content = RunContent("--help");
    EXPECT_EQ(0, content.status);
    EXPECT_EQ(0u, content.output.find("usage: orvun-content DESCRIPTION DATA_FOLDER [--search FOLDER]...\n\n"))
        << content.output;
    EXPECT_NE(std::string::npos, content.output.find("  --search FOLDER")) << content.output;
    for (const char* help : {" --help", " -h"})
    {
        SCOPED_TRACE(help);
        const ProgramRun dump = RunProgram(std::string(ORVUN_DUMP_PROGRAM) + help);
        EXPECT_EQ(0, dump.status);
        EXPECT_EQ(0u, dump.output.find("usage: orvun-dump FILE\n\n")) << dump.output;
    }
    // The usage alone still goes with a refusal, and an option it lacks is no file name.
    for (const char* wrongArguments : {" a b", " -x"})
    {
        // Two file names are one too many, and -x is no known option. Status 2 tells wrong
        // arguments from the 1 of a refused build, and the exact comparison rules out the longer
        // help text.
        SCOPED_TRACE(wrongArguments);
        const ProgramRun wrong = RunProgram(std::string(ORVUN_DUMP_PROGRAM) + wrongArguments);
        EXPECT_EQ(2, wrong.status);
        EXPECT_EQ("usage: orvun-dump FILE\n", wrong.output);
    }
}
}  // namespace
