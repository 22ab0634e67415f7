#pragma once
// The screenshots an effects run asks the player for and compares between two runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"

// The frames a run writes a screenshot of.
using Shots = std::vector<int>;

// Whether the screenshot of a frame is taken. The one the player names frame N is drawn from what
// a run's loop (counting from 1) reads after its frame N - 2.
inline bool Shows(const Shots& shots, int frame) { return std::find(shots.begin(), shots.end(), frame) != shots.end(); }

// The player's screenshot arguments for the frames: folder/<prefix><frame>.png.
inline void AddScreenshots(std::vector<std::string>& arguments, const std::string& folder, const std::string& prefix,
                           const Shots& frames)
{
    for (int shot : frames)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot) + ":" + folder + "/" + prefix + std::to_string(shot) + ".png");
    }
}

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
