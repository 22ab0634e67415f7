// What a script author meets at extreme playback speeds, in the player: SpeedGame/Game.json, a
// looping system of 2 s emitting 20 particles a second that live 1 s, whose script sets the speed
// to 1e8 for three frames, to 3.4e38 for three and back to 1, logging every frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"

namespace
{
struct SpeedLine
{
    int frame = 0;
    float speed = 0.0f;
    double milliseconds = 0.0;
    float time = 0.0f;
    int particles = 0;
};

std::vector<SpeedLine> ReadSpeedLines(const std::string& tagged)
{
    std::vector<SpeedLine> lines;
    std::istringstream in(tagged);
    for (std::string text; std::getline(in, text);)
    {
        SpeedLine line;
        if (std::sscanf(text.c_str(), "speed: frame %d speed %f ms %lf time %f particles %d", &line.frame, &line.speed,
                        &line.milliseconds, &line.time, &line.particles) == 5)
            lines.push_back(line);
    }
    return lines;
}
}  // namespace

TEST(SpeedRunTest, FramesAtExtremeSpeedsStayShortAndTheLoopingSystemEmitsAgainAtSpeedOne)
{
    const std::string tagged = PlayFramesFor(ORVUN_SPEED_GAME_BUNDLE, 60, "speed: ");
    const std::vector<SpeedLine> lines = ReadSpeedLines(tagged);
    ASSERT_GE(lines.size(), 50u) << tagged;
    int fast = 0, emittingAfter = 0, afterFast = 0;
    for (const SpeedLine& line : lines)
    {
        EXPECT_GE(line.time, 0.0f) << "frame " << line.frame;
        EXPECT_LE(line.time, 2.0f) << "frame " << line.frame << ": the time stays within the cycle";
        if (line.speed > 1.0f)
        {
            ++fast;
            EXPECT_LT(line.milliseconds, 100.0) << "frame " << line.frame << " at speed " << line.speed;
        }
        // A second after the speed came back, the particles alive were all born at speed 1.
        else if (line.frame >= 16 + 31)
        {
            ++afterFast;
            emittingAfter += line.particles >= 15 ? 1 : 0;
        }
    }
    EXPECT_EQ(6, fast);
    EXPECT_GT(afterFast, 0);
    EXPECT_EQ(afterFast, emittingAfter) << "the system emits at speed 1 after the fast frames";
}
