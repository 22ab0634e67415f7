/*
 * Sets a process-wide command line and checks the queries that read it: option lookup, the values
 * behind an option, and whether the session is interactive. Tests go through the fixture, which
 * installs the arguments before a query and clears them afterwards, since that state would
 * otherwise leak into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/CommandLine.h"

namespace
{
class CommandLineTest : public testing::Test
{
protected:
    void TearDown() override { SetupCommandLine(0, nullptr); }

    // The first entry stands for the program name, so an option under test goes second or later.
    void UseArguments(std::vector<const char*> arguments)
    {
        SetupCommandLine(static_cast<int>(arguments.size()), arguments.data());
    }
};

TEST_F(CommandLineTest, BatchModeAndAutomatedMakeTheSessionNonInteractive)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool interactive;
    };
    const Case cases[] = {
        {{"orvun-player"}, true},
        {{"orvun-player", "-BATCHMODE"}, false},
        {{"orvun-player", "-batchmode"}, false},
        {{"orvun-player", "-Automated"}, false},
        {{"orvun-player", "batchmode"}, true},   // the dash is required
        {{"orvun-player", "--batchmode"}, true}, // exactly one dash
        {{"orvun-player", "-batchmodeX"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.back());
        UseArguments(c.arguments);
        EXPECT_EQ(c.interactive, IsInteractiveSession());
    }
}

TEST_F(CommandLineTest, HasArgumentIgnoresLetterCase)
{
    UseArguments({"orvun-player", "-BatchMode", "-home", "/tmp/x"});
    EXPECT_TRUE(HasArgument("batchmode"));
    EXPECT_TRUE(HasArgument("HOME"));
    // Dropping the first character of a value must not make it an option: only a dash counts
    // there.
    EXPECT_FALSE(HasArgument("tmp/x"));
    EXPECT_FALSE(HasArgument("automated"));
}

TEST_F(CommandLineTest, ValuesRunToTheNextOption)
{
    UseArguments({"orvun-player", "-scenario", "a.jsonl", "b.jsonl", "-window", "-audio-out"});
    EXPECT_EQ((std::vector<std::string>{"a.jsonl", "b.jsonl"}), GetValuesForArgument("scenario"));
    EXPECT_EQ("a.jsonl", GetFirstValueForArgument("SCENARIO"));
    // Directly followed by an option, or the last argument: no values.
    EXPECT_TRUE(GetValuesForArgument("window").empty());
    EXPECT_TRUE(GetValuesForArgument("audio-out").empty());
    EXPECT_EQ("", GetFirstValueForArgument("audio-out"));
    EXPECT_TRUE(GetValuesForArgument("missing").empty());
}

TEST_F(CommandLineTest, OnlyTheFirstMatchingOptionCounts)
{
    // The second -level neither replaces nor extends the first: the result is {one}, not {two} or
    // {one, two}.
    UseArguments({"p", "-level", "one", "-level", "two"});
    EXPECT_EQ(std::vector<std::string>{"one"}, GetValuesForArgument("level"));
}
}
