#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Runtime/Core/Memory/AddressSanitizer.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
class PlayerProgramTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    int Run(const std::vector<std::string>& arguments)
    {
        const int status = RunPlayerProgram(arguments, m_Folder + "/output.txt");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return status;
    }

    // The output's lines that start with the prefix, without it.
    std::vector<std::string> LinesAfter(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::istringstream output(m_Output);
        for (std::string line; std::getline(output, line);)
        {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }

    std::string m_Folder;
    std::string m_Output;
};

// The text's lines, sorted, each number in them as "#" (times differ from run to run); those
// holding an address left out.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);)
    {
        if (line.find("0x") != std::string::npos)
            continue;
        std::string masked;
        for (size_t i = 0; i < line.size(); ++i)
        {
            const bool digit = line[i] >= '0' && line[i] <= '9';
            if (!digit)
                masked += line[i];
            else if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9')
                masked += '#';
        }
        lines.push_back(masked);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}
}  // namespace

TEST_F(PlayerProgramTest, ABadCommandLineShowsTheUsage)
{
    EXPECT_EQ(2, Run({"--frames", "none", "Game.app"}));
    EXPECT_NE(std::string::npos, m_Output.find("orvun-player: --frames needs a whole number from 1 to 2147483647")) << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find("usage: orvun-player")) << m_Output;
}

TEST_F(PlayerProgramTest, HelpPrintsTheUsageAndEndsWell)
{
    EXPECT_EQ(0, RunPlayerProgram({"--help"}, m_Folder + "/out.txt", m_Folder + "/err.txt"));
    const std::string out = ReadTextFile(m_Folder + "/out.txt");
    EXPECT_EQ(0u, out.find("usage: orvun-player")) << out;
    EXPECT_NE(std::string::npos, out.find("Time.frameCount")) << out;
    EXPECT_EQ("", ReadTextFile(m_Folder + "/err.txt"));
}

TEST_F(PlayerProgramTest, NumbersPastTheirRangeAndRepeatedOptionsAreRefusedByName)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--frames", "2147483648"}, "orvun-player: --frames needs a whole number from 1 to 2147483647, not \"2147483648\"\n"},
        {{"--screenshot", "4294967297:a.png"},
         "orvun-player: --screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not "
         "\"4294967297:a.png\"\n"},
        {{"--frames", "5", "--frames", "9"}, "orvun-player: --frames is given twice; give it once\n"},
        {{"--home", m_Folder + "/other"}, "orvun-player: --home is given twice; give it once\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"--home", m_Folder + "/home"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back(ORVUN_SCRIPTED_GAME_BUNDLE);
        EXPECT_EQ(2, Run(arguments));
        EXPECT_EQ(0u, m_Output.find(c.message)) << m_Output;
        // Refused before anything ran.
        EXPECT_EQ(std::string::npos, m_Output.find("applicationDidFinishLaunching")) << m_Output;
    }
    // Two screenshots are two requests.
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "4", "--screenshot", "3:" + m_Folder + "/a.png",
                      "--screenshot", "4:" + m_Folder + "/b.png", ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder + "/a.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder + "/b.png"));
}

TEST_F(PlayerProgramTest, AMissingBundleStopsTheRun)
{
    EXPECT_EQ(1, Run({"--home", m_Folder + "/home", m_Folder + "/Missing.app"}));
    EXPECT_EQ("orvun-player: the bundle folder " + m_Folder + "/Missing.app does not exist\n", m_Output);
}

TEST_F(PlayerProgramTest, WithoutMainDataTheEngineStartFailsWithItsLine)
{
    const std::string bundle = m_Folder + "/Empty.app";
    std::filesystem::create_directories(bundle + "/Data/Managed");
    std::ofstream(bundle + "/Info.json") << "{\"CFBundleIdentifier\":\"com.orvun.empty\"}";
    EXPECT_EQ(1, Run({"--home", m_Folder + "/home", "--frames", "5", bundle}));
    const size_t missing = m_Output.find("No mainData file was found, quitting player!\n");
    const size_t stage = m_Output.find("   engine intialization failed\n");
    ASSERT_NE(std::string::npos, missing) << m_Output;
    ASSERT_NE(std::string::npos, stage) << m_Output;
    EXPECT_LT(missing, stage);
    // The start failed before any frame ran.
    EXPECT_EQ(std::string::npos, m_Output.find("Creating OpenGLES2.0 graphics device")) << m_Output;
}

TEST_F(PlayerProgramTest, AGivenDataFolderIsTheOneTheEngineStartsFrom)
{
    const std::string data = m_Folder + "/built/Data";
    std::filesystem::create_directories(data + "/Managed");
    EXPECT_EQ(1, Run({"--home", m_Folder + "/home", "--data", data, GetTestBundlePath()}));
    EXPECT_NE(std::string::npos, m_Output.find("Mono path[0] = '" + data + "/Managed'")) << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find("No mainData file was found, quitting player!\n")) << m_Output;
}

TEST_F(PlayerProgramTest, ConsoleLinesReachThePlatformLogOnlyWhenStandardOutputIsNoFile)
{
    const std::string bundle = m_Folder + "/Empty.app";
    std::filesystem::create_directories(bundle + "/Data/Managed");
    std::ofstream(bundle + "/Info.json") << "{\"CFBundleIdentifier\":\"com.orvun.empty\"}";
    const std::vector<std::string> arguments = {"--home", m_Folder + "/home", bundle};
    const std::string line = "No mainData file was found, quitting player!";
    for (const bool throughPipe : {false, true})
    {
        SCOPED_TRACE(throughPipe ? "through a pipe" : "into a file");
        // Through a pipe the status is the pipe's last command's.
        const int status = RunPlayerProgram(arguments, m_Folder + "/out.txt", m_Folder + "/log.txt", throughPipe);
        EXPECT_EQ(throughPipe ? 0 : 1, status);
        EXPECT_NE(std::string::npos, ReadTextFile(m_Folder + "/out.txt").find(line));
        EXPECT_EQ(throughPipe, ReadTextFile(m_Folder + "/log.txt").find(line) != std::string::npos)
            << ReadTextFile(m_Folder + "/log.txt");
        // The marker line after the script modules' registration is the platform log's alone.
        EXPECT_NE(std::string::npos, ReadTextFile(m_Folder + "/log.txt").find("-> registered mono modules 0x"))
            << ReadTextFile(m_Folder + "/log.txt");
        EXPECT_EQ(std::string::npos, ReadTextFile(m_Folder + "/out.txt").find("-> registered mono modules"));
    }
}

TEST_F(PlayerProgramTest, ThroughOnePipeForBothStreamsEveryLineIsPrintedOnce)
{
    const std::vector<std::string> arguments = {"--home", m_Folder + "/home", "--frames", "62",
                                                ORVUN_SCRIPTED_GAME_BUNDLE};
    // Both streams into one file: every line once, as the engine wrote it.
    ASSERT_EQ(0, RunPlayerProgram(arguments, m_Folder + "/file.txt"));
    // Both streams into one pipe: the platform log and standard output are one place.
    ASSERT_EQ(0, RunPlayerProgram(arguments, m_Folder + "/pipe.txt", "", true));
    const std::string file = ReadTextFile(m_Folder + "/file.txt");
    const std::string pipe = ReadTextFile(m_Folder + "/pipe.txt");
    ASSERT_NE(std::string::npos, file.find("console: Player awake")) << file;
    EXPECT_EQ(SortedLines(file), SortedLines(pipe)) << pipe;
    // The renderer's names and the driver's extension list are no part of a plain run.
    EXPECT_EQ(std::string::npos, pipe.find("GL_OES_")) << pipe;
    EXPECT_EQ(std::string::npos, pipe.find("Renderer: ")) << pipe;

    ASSERT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "3", "--verbose", ORVUN_SCRIPTED_GAME_BUNDLE}));
    EXPECT_NE(std::string::npos, m_Output.find("GL_OES_")) << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find("Renderer: ")) << m_Output;
}

TEST_F(PlayerProgramTest, TheMainCameraHasTheScreensSizeInTheFirstLevelsStart)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "4", ORVUN_SCRIPTED_GAME_BUNDLE})) << m_Output;
    const std::vector<std::string> expected = {"main 640 x 1136 aspect 0.5634, screen 640 x 1136"};
    EXPECT_EQ(expected, LinesAfter("camera: ")) << m_Output;

    // Another device's screen, given before the run.
    std::ofstream(m_Folder + "/device.json") << "{\"screenWidth\":1536,\"screenHeight\":2048}";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "4", "--device", m_Folder + "/device.json",
                      ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    const std::vector<std::string> tablet = {"main 1536 x 2048 aspect 0.7500, screen 1536 x 2048"};
    EXPECT_EQ(tablet, LinesAfter("camera: ")) << m_Output;
}

TEST_F(PlayerProgramTest, AScreenshotsFrameIsTheScriptsFrameCount)
{
    // The game clears each frame to a red of its Time.frameCount (modulo 15, times 17).
    std::ofstream(m_Folder + "/scenario.jsonl") << "{\"frame\":5,\"screenshot\":\"" + m_Folder + "/five.png\"}\n";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "5", "--scenario", m_Folder + "/scenario.jsonl",
                      "--screenshot", "1:" + m_Folder + "/one.png", "--screenshot", "3:" + m_Folder + "/three.png",
                      "--screenshot", "4:" + m_Folder + "/four.png", ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    // Frames 1 and 2 run as the engine starts; what is due then is taken at the first tick, 3.
    const std::pair<const char*, int> shots[] = {{"one", 3}, {"three", 3}, {"four", 4}, {"five", 5}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.first);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(m_Folder + "/" + shot.first + ".png", image));
        const size_t middle = (size_t(image.height / 2) * size_t(image.width) + size_t(image.width / 2)) * 4;
        EXPECT_NEAR(shot.second * 17, int(image.pixels[middle]), 1);
    }
}

TEST_F(PlayerProgramTest, ATouchOffTheScreenIsWarnedAboutWithItsScenarioLine)
{
    // The default device is 320 x 568 points.
    std::ofstream(m_Folder + "/scenario.jsonl") << "{\"frame\":3,\"touch\":{\"phase\":\"began\",\"x\":10,\"y\":20}}\n"
                                                   "{\"frame\":4,\"touch\":{\"phase\":\"ended\",\"x\":400,\"y\":20}}\n";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "5", "--scenario", m_Folder + "/scenario.jsonl",
                      ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find("The scenario is played as written, but:\n" + m_Folder +
                                                "/scenario.jsonl:2: the touch at (400, 20) lies outside the screen "
                                                "of the device profile, 320 x 568 points (portrait) from the top left\n"))
        << m_Output;
    EXPECT_EQ(std::string::npos, m_Output.find("scenario.jsonl:1:")) << m_Output;
    // Played all the same: the touch ended where it was given, off the screen.
    EXPECT_EQ(2u, LinesAfter("touches: ").size()) << m_Output;
}

TEST_F(PlayerProgramTest, TheBuiltSampleWithoutItsMainDataStopsWithItsLine)
{
    // The sample's Data folder as the content tool built it, less the first scene.
    const std::string data = m_Folder + "/Data";
    std::filesystem::copy(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data", data, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(data + "/mainData"));
    EXPECT_EQ(1, Run({"--home", m_Folder + "/home", "--frames", "5", "--data", data, ORVUN_SAMPLE_BUNDLE}));
    const size_t runtime = m_Output.find("Mono path[0] = '" + data + "/Managed'");
    const size_t missing = m_Output.find("No mainData file was found, quitting player!\n");
    const size_t stage = m_Output.find("   engine intialization failed\n");
    ASSERT_NE(std::string::npos, runtime) << m_Output;
    ASSERT_NE(std::string::npos, missing) << m_Output;
    ASSERT_NE(std::string::npos, stage) << m_Output;
    EXPECT_LT(runtime, missing);
    EXPECT_LT(missing, stage);
}

TEST_F(PlayerProgramTest, TheBuiltSampleStartsRunsItsFramesAndEndsWell)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "5", "--screenshot", "5:" + m_Folder + "/frame5.png",
                      ORVUN_SAMPLE_BUNDLE}))
        << m_Output;
    const size_t device = m_Output.find("Creating OpenGLES2.0 graphics device");
    const size_t engine = m_Output.find("Initialize engine version: 4.3.1f1");
    const size_t scripts = m_Output.find("- Completed reload");
    const size_t end = m_Output.find("-> applicationWillTerminate()");
    ASSERT_NE(std::string::npos, device) << m_Output;
    ASSERT_NE(std::string::npos, engine) << m_Output;
    ASSERT_NE(std::string::npos, scripts) << m_Output;
    ASSERT_NE(std::string::npos, end) << m_Output;
    EXPECT_LT(device, engine);
    EXPECT_LT(engine, scripts);
    EXPECT_LT(scripts, end);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder + "/frame5.png"));
    // Every slot of the modules this build has is filled by the end of the start.
    EXPECT_EQ(std::string::npos, m_Output.find("slot empty")) << m_Output;
    // The boot script's fields as the content set them, its reference read on the loading thread.
    EXPECT_NE(std::string::npos, m_Output.find("Sample: booting for 1 s, then Menu; the session is Session"))
        << m_Output;
}

TEST_F(PlayerProgramTest, TheMenuDownloadsThePropsBundleFromTheAddressItIsGiven)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ServeFolder("/", std::string(ORVUN_SAMPLE_BUNDLE) + "/Web"));
    setenv("ORVUN_SAMPLE_BUNDLE_URL", server.Url("/").c_str(), 1);
    const int status = Run({"--home", m_Folder + "/home", "--frames", "200", ORVUN_SAMPLE_BUNDLE});
    unsetenv("ORVUN_SAMPLE_BUNDLE_URL");
    EXPECT_EQ(0, status) << m_Output;
    EXPECT_EQ(1, server.CountRequests("/Props.orvun3d"));
    // Loaded by a name in another letter case.
    EXPECT_NE(std::string::npos, m_Output.find("Sample: the props bundle holds Crate, CrateMaterial, Notes; its notes "
                                               "say: Props downloaded from the web."))
        << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find("starting www download: " + server.Url("/Props.orvun3d"))) << m_Output;

    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "100", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    EXPECT_NE(std::string::npos,
              m_Output.find("Sample: ORVUN_SAMPLE_BUNDLE_URL is not set; the props bundle is not downloaded"))
        << m_Output;
}

TEST_F(PlayerProgramTest, ASecondRunLoadsThePropsBundleFromTheCacheWithoutARequest)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ServeFolder("/", std::string(ORVUN_SAMPLE_BUNDLE) + "/Web"));
    setenv("ORVUN_SAMPLE_BUNDLE_URL", server.Url("/").c_str(), 1);
    const std::string url = server.Url("/Props.orvun3d");
    const std::string contents = "Sample: the props bundle holds Crate, CrateMaterial, Notes; its notes say: Props "
                                 "downloaded from the web.";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "200", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    EXPECT_EQ(1, server.CountRequests("/Props.orvun3d"));
    EXPECT_NE(std::string::npos, m_Output.find(url + " cached to " + m_Folder + "/home/Library/OrvunCache/Shared/"))
        << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find(contents)) << m_Output;

    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "200", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    unsetenv("ORVUN_SAMPLE_BUNDLE_URL");
    EXPECT_EQ(1, server.CountRequests("/Props.orvun3d")) << "the second run makes no request";
    EXPECT_NE(std::string::npos, m_Output.find("loading from cache: " + url)) << m_Output;
    EXPECT_EQ(std::string::npos, m_Output.find("starting www download")) << m_Output;
    EXPECT_NE(std::string::npos, m_Output.find(contents)) << m_Output;
}

TEST_F(PlayerProgramTest, AHeadlessRunsMemoryStaysBoundedOverItsFrames)
{
#if ORVUN_ADDRESS_SANITIZER
    // The sanitizer holds freed blocks back from reuse (up to 256 MB), which the peak would count
    // as growth: the children reuse them at once, as any other build does.
    const char* options = getenv("ASAN_OPTIONS");
    const std::string childOptions = std::string(options && *options ? options + std::string(":") : "") +
                                     "quarantine_size_mb=0";
    setenv("ASAN_OPTIONS", childOptions.c_str(), 1);
#endif
    // The children's peak resident size is the largest child's so far, so the short run goes first.
    const auto peakKilobytes = [this](const char* frames) {
        EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", frames, ORVUN_SAMPLE_BUNDLE})) << m_Output;
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_maxrss;
    };
    const long shortRun = peakKilobytes("250");
    const long longRun = peakKilobytes("900");
    // Each frame left queued in the driver keeps about 170 KB on the stage; the display lets only
    // two be in flight, however busy the rasteriser.
    EXPECT_LT(longRun - shortRun, 24 * 1024) << "250 frames peaked at " << shortRun << " KB, 900 at " << longRun;
}

TEST_F(PlayerProgramTest, AScreenshotOfAFrameTheRunNeverReachesFailsTheRun)
{
    EXPECT_EQ(1, Run({"--home", m_Folder + "/home", "--frames", "5", "--screenshot", "12:" + m_Folder + "/ten.png",
                      ORVUN_SAMPLE_BUNDLE}));
    EXPECT_NE(std::string::npos, m_Output.find("orvun-player: the screenshot \"" + m_Folder +
                                               "/ten.png\" of frame 12 was not taken: the run ended after frame 5\n"))
        << m_Output;
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/ten.png"));
}

TEST_F(PlayerProgramTest, AScriptedGameRunsItsScriptsThroughTheirLifeCycleAcrossALevelLoad)
{
    // The game's last script quits the run on its first frame in the second level.
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "62", ORVUN_SCRIPTED_GAME_BUNDLE})) << m_Output;
    const std::vector<std::string> lines = LinesAfter("script: ");
    const std::vector<std::string> expected = {
        "Player Awake", "Player OnEnable", "Sleeper Awake while disabled", "Session Awake",
        // The first frame: Start (a coroutine here) before the first fixed step.
        "Player Start", "Player FixedUpdate", "Player Update", "Player LateUpdate",
        // One yield of each kind, each resuming in its own phase.
        "Player after null", "Player after WaitForFixedUpdate", "Player after WaitForEndOfFrame", "Player nested",
        "Session loads Second", "Player nested after WaitForSeconds", "Player after nested",
        // The single load destroys the first level but what DontDestroyOnLoad keeps.
        "Player OnDisable", "Player OnDestroy", "Session OnLevelWasLoaded 1", "Exit Start in level 1", "Exit quits",
        // Shut-down destroys the rest.
        "Session OnDestroy"};
    EXPECT_EQ(expected, lines) << m_Output;
}

TEST_F(PlayerProgramTest, TheMouseEventStateOutlivesALevelLoad)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "62", ORVUN_SCRIPTED_GAME_BUNDLE})) << m_Output;
    const std::vector<std::string> expected = {
        "level 1, same arrays True True True, kept Session without its camera, 2D buffer 1 zeroed, 2D hits 0"};
    EXPECT_EQ(expected, LinesAfter("mouse targets: ")) << m_Output;
}

TEST_F(PlayerProgramTest, TheStageHoldsNoneOfTheDrawCallsMeshesOrClipMaterialsTheMenusPanelsMade)
{
    // The menu has loaded the stage by frame 300; each level reports two frames after its load.
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "305", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    const std::vector<std::string> expected = {
        "1 holds toolkit draw calls 2, batch meshes 3, clip materials 1",
        "2 holds toolkit draw calls 0, batch meshes 0, clip materials 0"};
    std::vector<std::string> reports = LinesAfter("Sample: level ");
    reports.erase(std::remove_if(reports.begin(), reports.end(),
                                 [](const std::string& line) { return line.find(" holds ") == std::string::npos; }),
                  reports.end());
    EXPECT_EQ(expected, reports) << m_Output;
}

TEST_F(PlayerProgramTest, WhatAScriptWritesToTheConsoleGoesThroughTheEngineConsoleAsWritten)
{
    // Through a pipe the engine console also feeds the platform log, which the class library's own
    // console would never reach.
    const std::vector<std::string> arguments = {"--home", m_Folder + "/home", "--frames", "62",
                                                ORVUN_SCRIPTED_GAME_BUNDLE};
    EXPECT_EQ(0, RunPlayerProgram(arguments, m_Folder + "/out.txt", m_Folder + "/log.txt", true));
    const std::string log = ReadTextFile(m_Folder + "/log.txt");
    const std::string out = ReadTextFile(m_Folder + "/out.txt");
    EXPECT_NE(std::string::npos, log.find("console: Player awake")) << log;
    // The first script's first line is printed once, with no report block after it.
    const size_t line = out.find("console: Player awake\n");
    ASSERT_NE(std::string::npos, line) << out;
    EXPECT_EQ(line, out.rfind("console: Player awake"));
    EXPECT_NE(0, out.compare(line + 22, 11, " \n(Filename")) << out.substr(line, 200);
}

TEST_F(PlayerProgramTest, TheSampleStageMovesTurnsAndReparentsItsObjectsToItsMusicsClock)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "322", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    std::vector<std::string> lines = LinesAfter("Stage: ");
    // The dance's steps and the crate's landing have run tests of their own.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.rfind("step at ", 0) == 0 || line.rfind("crate landed", 0) == 0 ||
                                          line.rfind("a ray down onto the crate", 0) == 0;
                               }),
                lines.end());
    lines.resize(std::min<size_t>(lines.size(), 6));
    // A circle of 120 steps of 0.05 turning 3 degrees each; the dancer joins the scaled floor at
    // frame 30 without moving (its steps stay unscaled), the spot hangs 2 above it from frame 45,
    // and the floor turns a quarter about the origin at frame 75, taking both along. The music, a
    // one-second loop, is read as the stage's clock: at 30 frames a second it is back at the same
    // place every 30 frames, and half a second on from there at frame 45.
    const std::vector<std::string> expected = {
        "the dancer starts at (0.000, 1.000, 0.000)",
        "frame 30 dancer (0.980, 1.000, -0.930) spot none music 0.966",
        "the spot is hung at music 0.466",
        "frame 60 dancer (0.050, 1.000, -1.909) spot (0.050, 3.000, -1.909) music 0.966",
        "frame 90 dancer (-0.980, 1.000, 0.930) spot (-0.980, 3.000, 0.930) music 0.966",
        "frame 120 dancer (0.000, 1.000, 0.000) spot (0.000, 3.000, 0.000) music 0.966",
    };
    EXPECT_EQ(expected, lines) << m_Output;
}

TEST_F(PlayerProgramTest, TheSampleStagesBannerIsLaidOutInTheBuiltinFont)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "202", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    // The built-in "Arial.ttf" is DejaVu Sans, rasterised from the bytes the built-in resources hold.
    const std::vector<std::string> expected = {"'Orvun' in DejaVu Sans, laid out"};
    EXPECT_EQ(expected, LinesAfter("Banner: ")) << m_Output;
}

TEST_F(PlayerProgramTest, TheSamplesFloorTilesShareOneCombinedMeshAndTheMenusLogoIsTinted)
{
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "100", ORVUN_SAMPLE_BUNDLE})) << m_Output;
    // The stage's start batches its four floor tiles under their parent.
    const std::vector<std::string> tiles = {"4 of 4 floor tiles share 'Combined Mesh (root: Tiles)'"};
    EXPECT_EQ(tiles, LinesAfter("Tiles: ")) << m_Output;
    // The menu's script sets its logo's colour every frame and reads it back every fifteenth:
    // white to gold (blue 1 to 0.2) and back over 60 frames.
    const std::vector<std::string> logo = LinesAfter("Logo: ");
    ASSERT_GE(logo.size(), 3u) << m_Output;
    EXPECT_EQ("the sprite 'Logo' of 64 x 64 pixels is tinted through its renderer", logo[0]);
    for (size_t i = 1; i < logo.size(); ++i)
    {
        int frame = 0;
        float blue = 0.0f;
        ASSERT_EQ(2, std::sscanf(logo[i].c_str(), "frame %d blue %f", &frame, &blue)) << logo[i];
        const float t = std::abs(float(frame % 60) / 30.0f - 1.0f);
        EXPECT_NEAR(1.0f - 0.8f * t, blue, 0.006f) << logo[i];
    }
}

TEST_F(PlayerProgramTest, AScenarioTapAndDragReachTheGamesScriptsFrameByFrame)
{
    // Positions in the view's points from the top left; scripts see screen pixels from the bottom
    // left, and movement since the last frame.
    std::ofstream(m_Folder + "/scenario.jsonl")
        << "{\"frame\":3,\"touch\":{\"phase\":\"began\",\"finger\":0,\"x\":10,\"y\":20}}\n"
           "{\"frame\":3,\"touch\":{\"phase\":\"ended\",\"finger\":0,\"x\":10,\"y\":20}}\n"
           "{\"frame\":4,\"touch\":{\"phase\":\"began\",\"finger\":1,\"x\":100,\"y\":100}}\n"
           "{\"frame\":5,\"touch\":{\"phase\":\"moved\",\"finger\":1,\"x\":110,\"y\":90}}\n"
           "{\"frame\":5,\"touch\":{\"phase\":\"moved\",\"finger\":1,\"x\":120,\"y\":80}}\n"
           "{\"frame\":6,\"touch\":{\"phase\":\"ended\",\"finger\":1,\"x\":120,\"y\":80}}\n";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "62", "--scenario", m_Folder + "/scenario.jsonl",
                      ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    const std::vector<std::string> lines = LinesAfter("touches: ");
    // The scenario's frame numbers are the scripts' Time.frameCount.
    const std::vector<std::string> expected = {
        // A tap: seen began, then ended in the frame the drag's finger comes down.
        "frame 3: 0 Began (20, 1096) delta (0, 0)",
        "frame 4: 0 Ended (20, 1096) delta (0, 0) 1 Began (200, 936) delta (0, 0)",
        // Two moves before one frame: their sum.
        "frame 5: 1 Moved (240, 976) delta (40, 40)",
        "frame 6: 1 Ended (240, 976) delta (0, 0)",
    };
    EXPECT_EQ(expected, lines) << m_Output;
}

TEST_F(PlayerProgramTest, AScenarioTypesIntoTheKeyboardAGameScriptOpenedAndPressesDone)
{
    // The script opens the keyboard with "Hi" in its Start; the keyboard comes up at the main
    // queue's next turn, so the scenario's typing reaches it.
    std::ofstream(m_Folder + "/scenario.jsonl") << "{\"frame\":5,\"keyboard\":{\"text\":\", Ann\"}}\n"
                                                   "{\"frame\":6,\"keyboard\":{\"text\":\"e\",\"action\":\"done\"}}\n";
    EXPECT_EQ(0, Run({"--home", m_Folder + "/home", "--frames", "62", "--scenario", m_Folder + "/scenario.jsonl",
                      ORVUN_SCRIPTED_GAME_BUNDLE}))
        << m_Output;
    const std::vector<std::string> lines = LinesAfter("keyboard: ");
    const std::vector<std::string> expected = {"Hi done False", "Hi, Ann done False", "Hi, Anne done True"};
    EXPECT_EQ(expected, lines) << m_Output;
}

// The stage's music starts with the stage; headless, the mix follows the virtual frame clock, so
// the file is the same on every run and the music begins exactly at a frame.
TEST_F(PlayerProgramTest, TheSoundFileHoldsTheStagesMusicTheSameOnEveryRun)
{
    std::vector<std::string> files;
    for (const char* run : {"a", "b"})
    {
        const std::string wav = m_Folder + "/" + run + ".wav";
        ASSERT_EQ(0, Run({"--home", m_Folder + "/home-" + run, "--frames", "242", "--audio-out", wav,
                          ORVUN_SAMPLE_BUNDLE}))
            << m_Output;
        files.push_back(ReadTextFile(wav));
    }
    ASSERT_EQ(files[0], files[1]);
    const std::string& wav = files[0];
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ("RIFF", wav.substr(0, 4));
    constexpr size_t kFrameBytes = 735 * 4;  // a 60 Hz refresh of 16-bit stereo at 44.1 kHz
    EXPECT_EQ(0u, (wav.size() - 44) % kFrameBytes);
    size_t first = 44;
    while (first < wav.size() && wav[first] == 0)
        ++first;
    ASSERT_LT(first, wav.size()) << "the music never started";
    const size_t startFrame = (first - 44) / kFrameBytes;
    EXPECT_GT(startFrame, 60u) << "the music belongs to the stage, which loads after the menu";
    // Silence up to the frame the music started in: its first sample is at that frame's start,
    // give or take the zero crossing it begins on.
    EXPECT_LT(first - 44 - startFrame * kFrameBytes, 16u);
}

// The game plays on in silence, but a run asked for a sound file that it did not write has failed.
TEST_F(PlayerProgramTest, ASoundFileThatCannotBeWrittenFailsTheRun)
{
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {m_Folder + "/missing/folder/out.wav", "cannot be written: No such file or directory"},
        {"/dev/full", "could not be written: No space left on device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(1, Run({"--home", m_Folder + "/home", "--frames", "5", "--audio-out", c.path, ORVUN_SAMPLE_BUNDLE}));
        EXPECT_NE(std::string::npos,
                  m_Output.find("The sound mix was not written: the sound file '" + c.path + "' " + c.reason))
            << m_Output;
    }
}
