// A newcomer's first game: the getting-started example with what comes next (a GUI box, a sprite
// and a primitive made by a script, a light with a halo), built with orvun-content from a
// description that has no built-in block, as Docs/GettingStarted.md builds Hello, and played for
// 100 frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
using nlohmann::json;

const std::string kNewcomer = ORVUN_NEWCOMER_EXAMPLE;

// True when the command exits with 0. The output is not captured here, so callers redirect it to a
// file they can print on failure, and they put paths in single quotes, which a path must therefore
// not contain.
bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

json ReadJson(const std::string& path)
{
    return json::parse(ReadTextFile(path));
}

// Hello is built and Extras.cs compiled once for the suite, and the tests share the result through
// the static members. Each test then takes a fresh Description(), may change it, and hands it to
// BuildAndPlay under a name that becomes its subfolder of s_Folder. What the player logged is read
// back with Output(name), and screenshots are read from the same subfolder, so names must differ
// between runs that are to be kept apart.
class NewcomerGameRunTest : public testing::Test
{
protected:
    // Hello's sound and script, and the newcomer's script beside them.
    static void SetUpTestSuite()
    {
        s_Folder = MakeTemporaryFolder();
        // The && keeps the order: the script is compiled into hello/work, which the Hello build
        // has to have made. The second command appends to build.txt, so the file holds the output
        // of both when SetUp prints it.
        s_Built = Shell("sh '" + std::string(ORVUN_HELLO_EXAMPLE) + "/build.sh' '" + s_Folder + "/hello' '" +
                      ORVUN_BUILD_FOLDER + "' > '" + s_Folder + "/build.txt' 2>&1") &&
                  Shell("mcs -debug -target:library -nologo -r:'" + std::string(ORVUN_MANAGED_DIR) +
                      "/OrvunEngine.dll' -out:'" + s_Folder + "/hello/work/Extras.dll' '" + kNewcomer +
                      "/Extras.cs' >> '" + s_Folder + "/build.txt' 2>&1");
    }

    // A fatal failure in SetUp keeps the test's body from running, so a failed suite build is
    // reported by each test with the build's output instead of as a confusing failure later on.
    void SetUp() override { ASSERT_TRUE(s_Built) << ReadTextFile(s_Folder + "/build.txt"); }

    // Hello's description with the newcomer's additions.
    static json Description()
    {
        json description = ReadJson(std::string(ORVUN_HELLO_EXAMPLE) + "/Hello.json");
        // The assembly is named in three places that must agree: here as a managed file, in the
        // MonoManager's list, and in the MonoScript's m_AssemblyName below.
        description["managed"].push_back({{"file", "Extras.dll"}, {"source", "Extras.dll"}});
        description["managers"]["MonoManager"]["m_AssemblyNames"].push_back("Extras.dll");
        json& level = description["levels"][0];
        // In these nested braces a list made up of pairs that start with a string becomes a JSON
        // object, and other lists become arrays. The additional pair of braces around the
        // component is what makes "components" an array of one object; without it the value would
        // be the object itself.
        level["objects"].push_back(
            {{"name", "Lamp"},
             {"transform", {{"fields", {{"m_LocalPosition", {0.9, 2.0, -1.0}}}}}},
             {"components",
              {{{"class", "Light"},
                {"fields", {{"m_Type", 2}, {"m_Color", {1, 0.6, 0.1, 1}}, {"m_Range", 3}, {"m_DrawHalo", true}}}}}}});
        // The refs are ids: "extras" is the MonoScript pushed below, and "tilesImage" has to be an
        // id that Hello's description already has.
        level["objects"].push_back(
            {{"name", "Extras"},
             {"components",
              {{{"class", "MonoBehaviour"}, {"fields", {{"m_Script", {{"ref", "extras"}}}, {"badge", {{"ref", "tilesImage"}}}}}}}}});
        level["assets"].push_back({{"class", "MonoScript"},
                                   {"id", "extras"},
                                   {"fields",
                                    {{"m_Name", "Extras"},
                                     {"m_ClassName", "Extras"},
                                     {"m_Namespace", "Newcomer"},
                                     {"m_AssemblyName", "Extras.dll"}}}});
        return description;
    }

    // Builds the description into a bundle of its own and plays it; false when either fails, the
    // output in Output(name).
    static bool BuildAndPlay(const std::string& name, const json& description, const std::string& extraSearch = "",
                             const std::string& scenario = kNewcomer + "/Scenario.jsonl",
                             const std::string& flags = "")
    {
        const std::string folder = s_Folder + "/" + name;
        std::filesystem::create_directories(folder);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the tool reads it.
        std::ofstream(folder + "/" + name + ".json") << description.dump(2);
        const std::string content = std::string(ORVUN_BUILD_FOLDER) + "/Tools/Content/orvun-content";
        // The tool's output goes to output.txt, and a failed build returns at once so that it
        // stays there to be printed.
        if (!Shell("'" + content + "' '" + folder + "/" + name + ".json' '" + folder + "/Game.app/Data' --search '" +
                 s_Folder + "/hello/work' --search '" + ORVUN_HELLO_EXAMPLE + "' --search '" + ORVUN_MANAGED_DIR + "' --search '" + ORVUN_HELLO_EXAMPLE +
                 "/../../Sample' --search /usr/share/fonts/truetype/dejavu" +
                 (extraSearch.empty() ? "" : " --search '" + extraSearch + "'") + " > '" + folder +
                 "/output.txt' 2>&1"))
            return false;
        Shell("cp '" + std::string(ORVUN_HELLO_EXAMPLE) + "/Info.json' '" + folder + "/Game.app/'");
        // The player starts inside the run's folder, so the home folder, Game.app and relative
        // screenshot paths are the run's own, while the scenario's path must be absolute. Its
        // output replaces the tool's in output.txt, so the log checks see the player's lines
        // alone.
        return Shell("cd '" + folder + "' && '" + ORVUN_PLAYER + "' --home home --scenario '" + scenario + "' " +
                     flags + " Game.app > output.txt 2>&1");
    }

    static std::string Output(const std::string& name) { return ReadTextFile(s_Folder + "/" + name + "/output.txt"); }

    static std::string s_Folder;
    static bool s_Built;
};

std::string NewcomerGameRunTest::s_Folder;
bool NewcomerGameRunTest::s_Built = false;

struct Count
{
    size_t pixels = 0;
    void Add(bool hit) { pixels += hit ? 1 : 0; }
};

TEST_F(NewcomerGameRunTest, TheGameWithoutABuiltinBlockDrawsItsGUISpriteSphereAndHaloAndLogsOnlyItsOwnLines)
{
    json description = Description();
    // Hello's description must not bring built-in resources of its own, or this run would not show
    // that a description can do without them.
    ASSERT_FALSE(description.contains("builtin"));
    ASSERT_TRUE(BuildAndPlay("clean", description)) << Output("clean");
    const std::vector<std::string> expected = {"Hello: the screen is 640 x 1136 pixels at frame 1"};
    // The whole list is compared, so one additional message, such as a warning about a missing
    // resource, fails the test.
    EXPECT_EQ(expected, LogEntryMessages(Output("clean"))) << Output("clean");

    RgbaImage frame;
    ASSERT_TRUE(ReadPng(s_Folder + "/clean/Newcomer.png", frame));
    ASSERT_EQ(640, frame.width);
    // The skin's box at (10, 10) points, two pixels a point; the sprite's red tiles above the box
    // and its label; the lamp's orange halo; the lit grey of the built-in sphere below the box.
    Count box, red, orange, sphere;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            // Four bytes a pixel, rows from the top: pixel (24, 24) of a 640-wide image starts at
            // byte (24 * 640 + 24) * 4 = 61536.
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            const int r = p[0], g = p[1], b = p[2];
            const bool clear = std::abs(r - 26) <= 2 && std::abs(g - 31) <= 2 && std::abs(b - 51) <= 2;
            // The rectangle starts 4 pixels inside the box's corner at pixel (20, 20) and holds
            // 292 x 112 = 32704 pixels, of which more than 20000 must differ from the background.
            if (x >= 24 && x < 316 && y >= 24 && y < 136)
                box.Add(!clear);
            else if (y < 400)
            {
                // The split at x = 320 keeps the halo out of the red count: the lamp's full
                // colour, about (255, 153, 26), would pass the red test too.
                red.Add(r > g + 60 && g > b && x < 320);
                orange.Add(r > b + 40 && g > b + 10 && x >= 320);
            }
            else if (y >= 800 && x >= 400)
                sphere.Add(r > 90 && std::abs(r - g) <= 12 && std::abs(g - b) <= 20);
        }
    EXPECT_GT(box.pixels, 20000u) << "no GUI box";
    EXPECT_GT(red.pixels, 1000u) << "no sprite";
    EXPECT_GT(orange.pixels, 1000u) << "no halo";
    EXPECT_GT(sphere.pixels, 3000u) << "no primitive";
}

// One built-in entry taken away from the tool's block: what needs it is skipped, and the missing
// resource is said once over the run's 100 frames, with what to add.
TEST_F(NewcomerGameRunTest, AMissingBuiltinEntryIsSaidOnceWithWhatToAdd)
{
    struct Case
    {
        const char* name;
        int pathID;
        const char* message;
    };
    const Case cases[] = {
        {"halo", 105,
         "The resource Internal-Halo.shader could not be loaded from the resource file! Add a Shader at path ID 105 "
         "to the built-in resources (Content/README.md, \"The built-in resources\")."},
        {"sprite", 10754,
         "The resource Sprites-Default.mat could not be loaded from the resource file! Add a Material at path ID "
         "10754 to the built-in resources (Content/README.md, \"The built-in resources\")."},
        {"sphere", 10207,
         "The resource New-Sphere.fbx could not be loaded from the resource file! Add a Mesh at path ID 10207 to the "
         "built-in resources (Content/README.md, \"The built-in resources\")."},
        {"skin", 11000,
         "The resource GameSkin/GameSkin.guiskin could not be loaded from the resource file! Add a MonoBehaviour at "
         "path ID 11000 to the built-in resources (Content/README.md, \"The built-in resources\")."},
    };
    // Indexing gives a reference into the temporary document, so the block is copied out here
    // before that document is gone.
    const json block = ReadJson(std::string(ORVUN_BUILTIN_BLOCK) + "/Builtin.json")["builtin"];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = Description();
        description["ownBuiltin"] = true;
        description["builtin"] = json::array();
        // Each entry is taken by value because it is changed below, while the block stays whole
        // for the next case.
        for (json entry : block)
            if (entry["pathID"] != c.pathID)
            {
                // The tool's own mark, which only its block may carry.
                entry.erase("needsEngineAssembly");
                description["builtin"].push_back(entry);
            }
        // Proves that exactly one entry was left out; a path ID that the block lacks, or has
        // twice, would give another size.
        ASSERT_EQ(block.size() - 1, description["builtin"].size());
        ASSERT_TRUE(BuildAndPlay(c.name, description, ORVUN_BUILTIN_BLOCK)) << Output(c.name);
        const std::vector<std::string> expected = {"Hello: the screen is 640 x 1136 pixels at frame 1", c.message};
        // Both lists are sorted because the missing resource may be reported before or after
        // Hello's line. Sorting keeps duplicates, so a message said twice still fails the
        // comparison.
        std::vector<std::string> messages = LogEntryMessages(Output(c.name));
        std::sort(messages.begin(), messages.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, messages) << Output(c.name);
    }
}
// A tap that nothing takes is said with --verbose, in the scenario's points and the screen's
// pixels; a tap on the sphere's collider is not.
TEST_F(NewcomerGameRunTest, WithVerboseATapThatHitsNothingIsSaidAndOneOnTheSphereIsNot)
{
    // A first run with the default scenario gives the screenshot in which the sphere is found, so
    // the tap follows the sphere rather than a fixed position.
    ASSERT_TRUE(BuildAndPlay("shown", Description())) << Output("shown");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(s_Folder + "/shown/Newcomer.png", frame));
    // The mean position of the grey pixels, chosen by the same region and colour test as in the
    // first test, is taken as the sphere's centre.
    double sumX = 0.0, sumY = 0.0;
    size_t count = 0;
    for (int y = 800; y < frame.height; ++y)
        for (int x = 400; x < frame.width; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            if (p[0] > 90 && std::abs(p[0] - p[1]) <= 12 && std::abs(p[1] - p[2]) <= 20)
            {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    // Also keeps the division below from having a count of zero.
    ASSERT_GT(count, 3000u) << "no sphere";
    // Two pixels a point, from the top left as the scenario measures.
    const int sphereX = int(sumX / double(count) / 2.0), sphereY = int(sumY / double(count) / 2.0);
    const std::string scenario = s_Folder + "/taps.jsonl";
    std::ofstream(scenario) << "{\"frame\": 20, \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << sphereX
                            << ", \"y\": " << sphereY << "}}\n"
                            << "{\"frame\": 22, \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": " << sphereX
                            << ", \"y\": " << sphereY << "}}\n"
                            << "{\"frame\": 30, \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": 40, \"y\": 300}}\n"
                            << "{\"frame\": 32, \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": 40, \"y\": 300}}\n"
                            << "{\"frame\": 40, \"quit\": true}\n";
    ASSERT_TRUE(BuildAndPlay("verbose", Description(), "", scenario, "--verbose")) << Output("verbose");
    // Both taps reach the game, which reads the touches itself.
    const std::string sphereTap = "Hello: tap at (" + std::to_string(sphereX * 2) + ".0, " +
                                  std::to_string(1136 - sphereY * 2) + ".0) in frame 20";
    // The game measures y from the bottom: the tap at (40, 300) points is pixel (80, 600) from the
    // top, so 1136 - 600 = 536. The sphere's line is worked out from the rounded-down points, not
    // the mean itself: a mean of (521, 901) gives the tap (260, 450) and the line (520.0, 236.0).
    // The order matters here, as nothing is sorted.
    const std::vector<std::string> expected = {
        "Hello: the screen is 640 x 1136 pixels at frame 1", sphereTap, "Hello: tap at (80.0, 536.0) in frame 30",
        "The touch at (40, 300) points (pixel 80, 536 of a 640 x 1136 screen) hit no GUI control, GUI element or "
        "collider through any camera; scenario touches are in points, pixels / 2."};
    EXPECT_EQ(expected, LogEntryMessages(Output("verbose"))) << Output("verbose");
    ASSERT_TRUE(BuildAndPlay("quiet", Description(), "", scenario)) << Output("quiet");
    // Without --verbose the same taps must give the same lines except the last, so the message
    // about the missed touch has to stay at the end of the expected list.
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.end() - 1), LogEntryMessages(Output("quiet")))
        << Output("quiet");
}
}  // namespace
