// The legacy particles as the player runs them (EffectsGame/Game.json, LegacyPuffWatch.h): the
// screenshots at frames 60 and 120 must show each lone puff particle with the alpha its age gives
// over the black background, and the edge's particles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EffectsRunTests/EffectsShots.h"
#include "Classes/EffectsRunTests/LegacyPuffWatch.h"
#include "Classes/OrvunPlayer.h"
#include "Classes/PlayerTests/PlayerRunTest.h"

namespace
{
const Shots kLegacyShotFrames = {60, 120};
}  // namespace

TEST_F(PlayerRunTest, ThePuffFadesByItsKeysAndTheEdgeSpawnsAlongTheFloor)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const std::string first = LinesStartingWith(m_Output, "legacy:");
        const std::string firstFolder = m_Folder;
        ExpectChildPassed();
        EXPECT_NE("", first);
        EXPECT_EQ(first, LinesStartingWith(m_Output, "legacy:")) << "two runs simulate alike";
        ExpectShotsAlike(firstFolder, m_Folder, "legacy", kLegacyShotFrames);
        return;
    }
    OrvunPlayer player;
    std::vector<std::string> arguments = {"--frames", "120", "-batchmode"};
    AddScreenshots(arguments, GetChildFolder(), "legacy", kLegacyShotFrames);
    Start(player, arguments, ORVUN_EFFECTS_GAME_BUNDLE);
    PuffWatch watch(kLegacyShotFrames, "legacy");
    int frame = 0;
    while (player.RunFrame())
    {
        watch.Observe(++frame);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(0, player.Finish());
    watch.CheckShots(GetChildFolder());
}
