// The legacy particles as the player runs them (EffectsGame/Game.json, LegacyPuffWatch.h): the
// screenshots at frames 60 and 120 must show each lone puff particle with the alpha its age gives
// over the black background, and the edge's particles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"
#include "Testing/PlayerRuns/Effects/LegacyPuffWatch.h"
#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"

namespace
{
const Shots kLegacyShotFrames = {60, 120};
}  // namespace

TEST_F(EffectsRunTest, ThePuffFadesByItsKeysAndTheEdgeSpawnsAlongTheFloor)
{
    if (!InChild())
    {
        ExpectChildPassed();
        ExpectASecondRunAlike({"legacy:"}, "legacy", kLegacyShotFrames);
        return;
    }
    OrvunPlayer player;
    PuffWatch watch(kLegacyShotFrames, "legacy");
    if (!PlayEffects(player, 120, "legacy", kLegacyShotFrames, [&](int frame) { watch.Observe(frame); }))
        return;
    EXPECT_EQ(0, player.Finish());
    watch.CheckShots(GetChildFolder());
}
