#pragma once
// What the effects game's runs share: the screenshots they ask the player for, the child's frame
// loop over the game, and the parent's second run, whose log and shots must be the first's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"

// The frames a run writes a screenshot of.
using Shots = std::vector<int>;

// Plays a bundle headless for the frames in a player program of its own and returns the lines of
// its output that start with the prefix, after checking that the run ended well.
inline std::string PlayFramesFor(const char* bundle, int frames, const std::string& prefix)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string outputPath = folder + "/output.txt";
    const int status = RunPlayerProgram(
        {"--home", folder + "/home", "--frames", std::to_string(frames), "-batchmode", bundle}, outputPath);
    const std::string output = ReadTextFile(outputPath);
    EXPECT_EQ(0, status) << output;
    return LinesStartingWith(output, prefix);
}

// Whether the screenshot of a frame is taken. The one the player names frame N is drawn from what
// a run's loop (counting from 1) reads after its frame N - 2.
inline bool Shows(const Shots& shots, int frame) { return std::find(shots.begin(), shots.end(), frame) != shots.end(); }

// Two runs' screenshots of the frames are alike byte for byte.
inline void ExpectShotsAlike(const std::string& firstFolder, const std::string& secondFolder,
                             const std::string& prefix, const Shots& frames)
{
    for (int shot : frames)
    {
        const std::string name = "/" + prefix + std::to_string(shot) + ".png";
        EXPECT_EQ(ReadTextFile(firstFolder + name), ReadTextFile(secondFolder + name)) << "two runs draw alike: " << name;
    }
}

class EffectsRunTest : public PlayerRunTest
{
protected:
    // The child's side: plays the effects game for the frames, the shots written as
    // <child folder>/<prefix><frame>.png, handing observe each frame's number from 1; false once
    // an assertion failed fatally.
    template <class Observe>
    bool PlayEffects(OrvunPlayer& player, int frames, const std::string& prefix, const Shots& shots, Observe&& observe)
    {
        std::vector<std::string> arguments = {"--frames", std::to_string(frames), "-batchmode"};
        AddScreenshots(arguments, GetChildFolder(), prefix, shots);
        Start(player, arguments, ORVUN_EFFECTS_GAME_BUNDLE);
        if (HasFatalFailure())
            return false;
        int frame = 0;
        while (player.RunFrame())
        {
            observe(++frame);
            if (HasFatalFailure())
                return false;
        }
        return true;
    }

    // The parent's side, after judging the first run: runs the child again, and each prefix's log
    // lines (some in each run) and the shots are the first run's.
    void ExpectASecondRunAlike(const std::vector<std::string>& prefixes, const std::string& shotPrefix,
                               const Shots& shots)
    {
        const std::string firstOutput = m_Output, firstFolder = m_Folder;
        ASSERT_FALSE(InChild());
        ExpectChildPassed();
        for (const std::string& prefix : prefixes)
        {
            EXPECT_NE("", LinesStartingWith(firstOutput, prefix)) << prefix;
            EXPECT_EQ(LinesStartingWith(firstOutput, prefix), LinesStartingWith(m_Output, prefix))
                << "two runs alike: " << prefix;
        }
        ExpectShotsAlike(firstFolder, m_Folder, shotPrefix, shots);
    }
};
