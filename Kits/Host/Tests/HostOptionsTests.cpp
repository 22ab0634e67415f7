/*
 * Checks how HostOptions turns a command line into fields, and the exact message for each line it
 * refuses. The tests go through a helper that adds the program name and builds the argument count
 * and array that HostOptions::Parse takes. Arguments are read from left to right, which decides
 * whether a help request or an error comes first. Unset numbers are told apart by values that the
 * command line does not accept, so those values and the accepted ranges belong together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/HostOptions.h"

namespace
{
// Takes the vector by value, so inserting the program name changes only this copy. The name fills
// the first slot, which a command line reserves for the program; without it the first real
// argument would sit there.
bool Parse(std::vector<const char*> arguments, HostOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "orvun-player");
    return options.Parse(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(HostOptionsTest, ReadsEveryOption)
{
    HostOptions options;
    std::string error;
    // The order is mixed on purpose: engine flags stand between the host's own options, and the
    // bundle comes last. The salt contains spaces to show that a value is taken whole.
    ASSERT_TRUE(Parse({"--home", "/tmp/h", "--scenario", "walk.jsonl", "-batchmode", "--device", "ipad.json",
                       "--window", "--frames", "600", "--screenshot", "120:a.png", "--screenshot", "0:dir/b:c.png",
                       "--screenshot", "launch:splash.png",
                       "-AUTOMATED", "--data", "built/Data", "--audio-out", "mix.wav", "--seed", "7", "--job-workers", "3", "--verbose", "--stats-url",
                       "http://stats.example/HWStats.cgi", "--stats-salt", "s a l t", "--game-center", "gc.json", "Game.app"},
                      options, error))
        << error;
    EXPECT_EQ("Game.app", options.bundlePath);
    EXPECT_EQ("built/Data", options.dataPath);
    EXPECT_EQ("/tmp/h", options.home);
    EXPECT_EQ("walk.jsonl", options.scenarioPath);
    EXPECT_EQ("ipad.json", options.devicePath);
    EXPECT_EQ("gc.json", options.gameCenterPath);
    EXPECT_EQ("mix.wav", options.audioOutPath);
    EXPECT_EQ(7, options.seed);
    EXPECT_EQ(3, options.jobWorkers);
    EXPECT_EQ("http://stats.example/HWStats.cgi", options.statsUrl);
    EXPECT_EQ("s a l t", options.statsSalt);
    EXPECT_TRUE(options.window);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(600, options.frames);
    // Screenshots are the option that may be repeated, and they stay in the order given.
    ASSERT_EQ(3u, options.screenshots.size());
    EXPECT_EQ(120, options.screenshots[0].frame);
    EXPECT_EQ("a.png", options.screenshots[0].path);
    EXPECT_EQ(0, options.screenshots[1].frame);
    // Only the first colon separates: "0:dir/b:c.png" is frame 0 and the file "dir/b:c.png", so
    // file names may contain colons themselves.
    EXPECT_EQ("dir/b:c.png", options.screenshots[1].path);
    EXPECT_FALSE(options.screenshots[1].launch);
    // The word launch stands in place of a frame number. The flag is what marks such an entry,
    // since frame 0 is a valid number of its own.
    EXPECT_TRUE(options.screenshots[2].launch);
    EXPECT_EQ("splash.png", options.screenshots[2].path);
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
    // Zero can only mean that the option was not given, because --frames accepts nothing below 1.
    EXPECT_EQ(0, options.frames);
    EXPECT_TRUE(options.screenshots.empty());
    EXPECT_TRUE(options.audioOutPath.empty());
    // Zero is a valid seed and a valid worker count, so the unset value of both has to lie outside
    // their ranges.
    EXPECT_EQ(-1, options.seed);
    EXPECT_EQ(-1, options.jobWorkers);
    EXPECT_TRUE(options.engineArguments.empty());
    EXPECT_FALSE(options.verbose);
    EXPECT_FALSE(options.help);
}

TEST(HostOptionsTest, BadCommandLinesAreRefusedWithTheReason)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    };
    // Several rows fix which complaint wins. A lone --scenario reports its missing value, not the
    // missing bundle, and an empty value counts as none. Numbers must be used up to the last
    // character, so "10x" is refused and not read as 10. Engine flags are compared without regard
    // to case when looking for repeats, but the message quotes the spelling of the second one. The
    // word launch, by contrast, has to be in lower case.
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
        {{"A.app", "--frames", "0"}, "--frames needs a whole number from 1 to 2147483647, not \"0\""},
        {{"A.app", "--frames", "10x"}, "--frames needs a whole number from 1 to 2147483647, not \"10x\""},
        {{"A.app", "--frames", "-3"}, "--frames needs a whole number from 1 to 2147483647, not \"-3\""},
        {{"A.app", "--screenshot", "out.png"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"out.png\""},
        {{"A.app", "--screenshot", "12:"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"12:\""},
        {{"A.app", "--screenshot", "launch:"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"launch:\""},
        {{"A.app", "--screenshot", "Launch:a.png"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"Launch:a.png\""},
        {{"A.app", "--screenshot", "x:a.png"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not \"x:a.png\""},
        {{"A.app", "--seed"}, "--seed needs a value"},
        {{"A.app", "--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"A.app", "--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"A.app", "--seed", "1", "--seed", "1"}, "--seed is given twice; give it once"},
        {{"A.app", "--job-workers", "129"}, "--job-workers needs a whole number from 0 to 128, not \"129\""},
        {{"A.app", "--job-workers", "-1"}, "--job-workers needs a whole number from 0 to 128, not \"-1\""},
        {{"A.app", "--job-workers", "2", "--job-workers", "0"}, "--job-workers is given twice; give it once"},
        {{"A.app", "--fullscreen"}, "unknown option --fullscreen"},
        {{"A.app", "-window"}, "unknown option -window"},
        {{"A.app", "--home=/tmp"}, "unknown option --home=/tmp"},
        // Past the range of Time.frameCount, which the frame numbers are.
        {{"A.app", "--frames", "2147483648"}, "--frames needs a whole number from 1 to 2147483647, not \"2147483648\""},
        {{"A.app", "--frames", "99999999999999999999"},
         "--frames needs a whole number from 1 to 2147483647, not \"99999999999999999999\""},
        {{"A.app", "--screenshot", "2147483648:a.png"},
         "--screenshot needs FRAME:FILE with a frame number from 0 to 2147483647, or launch:FILE, not "
         "\"2147483648:a.png\""},
        // A second value would silently win over the first.
        {{"A.app", "--frames", "5", "--frames", "6"}, "--frames is given twice; give it once"},
        {{"--home", "a", "A.app", "--home", "b"}, "--home is given twice; give it once"},
        {{"A.app", "--data", "a", "--data", "a"}, "--data is given twice; give it once"},
        {{"A.app", "--scenario", "a", "--scenario", "b"}, "--scenario is given twice; give it once"},
        {{"A.app", "--device", "a", "--device", "b"}, "--device is given twice; give it once"},
        {{"A.app", "--audio-out", "a", "--audio-out", "b"}, "--audio-out is given twice; give it once"},
        {{"A.app", "--window", "--window"}, "--window is given twice; give it once"},
        {{"A.app", "--verbose", "--verbose"}, "--verbose is given twice; give it once"},
        {{"A.app", "-batchmode", "-BatchMode"}, "-BatchMode is given twice; give it once"},
        // The repeat is refused before its value is looked at.
        {{"A.app", "--frames", "5", "--frames"}, "--frames is given twice; give it once"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // New for each case, so nothing set by one refused line can carry over into the next.
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, options, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(HostOptionsTest, TheLargestFrameNumbersAreTaken)
{
    HostOptions options;
    std::string error;
    // One above this, 2147483648, is refused in the table of bad lines, so the two tests together
    // fix the limit exactly.
    ASSERT_TRUE(Parse({"--frames", "2147483647", "--screenshot", "2147483647:a.png", "A.app"}, options, error)) << error;
    EXPECT_EQ(2147483647, options.frames);
    EXPECT_EQ(2147483647, options.screenshots.at(0).frame);
    // A seed is any 32-bit word.
    ASSERT_TRUE(Parse({"--seed", "4294967295", "A.app"}, options, error)) << error;
    // This value must differ from the unset -1, and as 32-bit words the two are the same. The
    // field therefore has to be wider than 32 bits.
    EXPECT_EQ(4294967295, options.seed);
    // The same object is parsed again, with --seed and the bundle repeated from the call before.
    // Repeats are judged within one command line, so this is not "given twice".
    ASSERT_TRUE(Parse({"--seed", "0", "A.app"}, options, error)) << error;
    EXPECT_EQ(0, options.seed);
    // Worker counts reach both ends: none, and the scheduler's most.
    ASSERT_TRUE(Parse({"--job-workers", "0", "A.app"}, options, error)) << error;
    // An explicit zero has to come out as 0 and not as the -1 that stands for no choice.
    EXPECT_EQ(0, options.jobWorkers);
    ASSERT_TRUE(Parse({"--job-workers", "128", "A.app"}, options, error)) << error;
    EXPECT_EQ(128, options.jobWorkers);
}

TEST(HostOptionsTest, HelpIsAskedForAnywhereBeforeAnError)
{
    // Help ends the reading where it stands. That is why a missing bundle in the first line and
    // the bad "none" after --help in the third raise no error.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--help"}, {"A.app", "--frames", "3", "--help"}, {"--help", "--frames", "none"}})
    {
        SCOPED_TRACE(arguments.size());
        HostOptions options;
        std::string error;
        EXPECT_TRUE(Parse(arguments, options, error)) << error;
        EXPECT_TRUE(options.help);
    }
    HostOptions options;
    std::string error;
    // The reverse order: "none" is refused before --help is reached, so the call fails and the
    // help flag stays unset.
    EXPECT_FALSE(Parse({"--frames", "none", "--help"}, options, error));
    EXPECT_FALSE(options.help);
}

TEST(HostOptionsTest, TheUsageNamesEveryOptionAndTheFrameRate)
{
    const std::string usage = HostOptions::Usage();
    // Looks for plain substrings, so the wording and layout of the usage text may change as long
    // as these pieces stay in it.
    for (const char* option : {"--data", "--home", "--scenario", "--device", "--game-center", "--window", "--frames", "--screenshot",
                               "--audio-out", "--seed", "--verbose", "--help", "BUNDLE", "Application.targetFrameRate",
                               "Time.frameCount", "60 Hz", "30 frames a second"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
    // The rate is the display link's, not a fixed one.
    EXPECT_EQ(std::string::npos, usage.find("a virtual 60 Hz"));
}
}
