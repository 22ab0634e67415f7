#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/HostOptions.h"

namespace
{
bool Parse(std::vector<const char*> arguments, HostOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "orvun-player");
    return options.Parse(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(HostOptionsTest, ReadsEveryOption)
{
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--home", "/tmp/h", "--scenario", "walk.jsonl", "-batchmode", "--device", "ipad.json",
                       "--window", "--frames", "600", "--screenshot", "120:a.png", "--screenshot", "0:dir/b:c.png",
                       "-AUTOMATED", "--data", "built/Data", "--audio-out", "mix.wav", "--stats-url",
                       "http://stats.example/HWStats.cgi", "--stats-salt", "s a l t", "Game.app"},
                      options, error))
        << error;
    EXPECT_EQ("Game.app", options.bundlePath);
    EXPECT_EQ("built/Data", options.dataPath);
    EXPECT_EQ("/tmp/h", options.home);
    EXPECT_EQ("walk.jsonl", options.scenarioPath);
    EXPECT_EQ("ipad.json", options.devicePath);
    EXPECT_EQ("mix.wav", options.audioOutPath);
    EXPECT_EQ("http://stats.example/HWStats.cgi", options.statsUrl);
    EXPECT_EQ("s a l t", options.statsSalt);
    EXPECT_TRUE(options.window);
    EXPECT_EQ(600, options.frames);
    ASSERT_EQ(2u, options.screenshots.size());
    EXPECT_EQ(120, options.screenshots[0].frame);
    EXPECT_EQ("a.png", options.screenshots[0].path);
    EXPECT_EQ(0, options.screenshots[1].frame);
    EXPECT_EQ("dir/b:c.png", options.screenshots[1].path);
    // The engine's flags keep the letter case they were given in.
    EXPECT_EQ((std::vector<std::string>{"-batchmode", "-AUTOMATED"}), options.engineArguments);
}

TEST(HostOptionsTest, OnlyTheBundleIsRequired)
{
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"Game.app"}, options, error)) << error;
    EXPECT_EQ("Game.app", options.bundlePath);
    EXPECT_TRUE(options.home.empty());
    EXPECT_TRUE(options.scenarioPath.empty());
    EXPECT_FALSE(options.window);
    EXPECT_EQ(0, options.frames);
    EXPECT_TRUE(options.screenshots.empty());
    EXPECT_TRUE(options.audioOutPath.empty());
    EXPECT_TRUE(options.engineArguments.empty());
}

TEST(HostOptionsTest, BadCommandLinesAreRefusedWithTheReason)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no bundle folder given"},
        {{"--window"}, "no bundle folder given"},
        {{"A.app", "B.app"}, "one bundle folder only: \"A.app\" and \"B.app\""},
        {{"A.app", ""}, "an empty argument is no bundle folder"},
        {{"A.app", "--data"}, "--data needs a value"},
        {{"A.app", "--home"}, "--home needs a value"},
        {{"A.app", "--home", ""}, "--home needs a value"},
        {{"--scenario"}, "--scenario needs a value"},
        {{"A.app", "--audio-out"}, "--audio-out needs a value"},
        {{"A.app", "--frames", "0"}, "--frames needs a whole number of 1 or more, not \"0\""},
        {{"A.app", "--frames", "10x"}, "--frames needs a whole number of 1 or more, not \"10x\""},
        {{"A.app", "--frames", "-3"}, "--frames needs a whole number of 1 or more, not \"-3\""},
        {{"A.app", "--screenshot", "out.png"},
         "--screenshot needs FRAME:FILE with a frame number of 0 or more, not \"out.png\""},
        {{"A.app", "--screenshot", "12:"}, "--screenshot needs FRAME:FILE with a frame number of 0 or more, not \"12:\""},
        {{"A.app", "--screenshot", "x:a.png"},
         "--screenshot needs FRAME:FILE with a frame number of 0 or more, not \"x:a.png\""},
        {{"A.app", "--fullscreen"}, "unknown option --fullscreen"},
        {{"A.app", "-window"}, "unknown option -window"},
        {{"A.app", "--home=/tmp"}, "unknown option --home=/tmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, options, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(HostOptionsTest, TheUsageNamesEveryOption)
{
    const std::string usage = HostOptions::Usage();
    for (const char* option : {"--data", "--home", "--scenario", "--device", "--window", "--frames", "--screenshot", "--audio-out", "BUNDLE"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
}
}
