#pragma once
// What the Game Center stand-in knows: the local player, the other players and their photos, the
// friends, the achievement descriptions, the player's achievements and the leaderboards. Read from
// a JSON file, for example
//   {"supported":true,
//    "localPlayer":{"playerId":"G:1","alias":"Ana","underage":false,"authenticates":true},
//    "friends":["G:2"],
//    "players":[{"playerId":"G:1","alias":"Ana","photo":"ana.png"},{"playerId":"G:2","alias":"Bo"}],
//    "achievementDescriptions":[{"identifier":"first","title":"First","achievedDescription":"Done",
//                                "unachievedDescription":"Not yet","hidden":false,"maximumPoints":10,
//                                "image":"first.png"}],
//    "achievements":[{"identifier":"first","percentComplete":60,"lastReportedDate":1300000000}],
//    "leaderboards":[{"category":"dance","title":"Dance","scores":[{"playerId":"G:2","value":300,
//                     "date":1300000000}]}]}
// A local player who does not authenticate has "authenticates":false and "failure":"reason".
// Image paths are taken from the file's folder and kept absolute once read.

#include <cstdint>
#include <string>
#include <vector>

struct GameCenterLocalPlayer
{
    std::string playerId;
    std::string alias;
    bool underage = false;
    bool authenticates = true;
    // Why authentication fails when it does not succeed.
    std::string failure;
};

struct GameCenterPlayer
{
    std::string playerId;
    std::string alias;
    // A PNG file; empty: the player has no photo.
    std::string photoPath;
};

struct GameCenterAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
    // A PNG file; empty: the image cannot be loaded.
    std::string imagePath;
};

struct GameCenterAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    // Seconds since 1970.
    int64_t lastReportedDate = 0;

    bool IsCompleted() const { return percentComplete >= 100.0; }
};

struct GameCenterScore
{
    std::string category;
    std::string playerId;
    int64_t value = 0;
    // Seconds since 1970.
    int64_t date = 0;
    std::string formattedValue;
    // 1 for the best; filled when scores are loaded.
    int rank = 0;
};

struct GameCenterLeaderboard
{
    std::string category;
    std::string title;
    // One per player: the best reported.
    std::vector<GameCenterScore> scores;
};

struct GameCenterStore
{
    bool supported = true;
    GameCenterLocalPlayer localPlayer;
    std::vector<std::string> friends;
    std::vector<GameCenterPlayer> players;
    std::vector<GameCenterAchievementDescription> achievementDescriptions;
    std::vector<GameCenterAchievement> achievements;
    std::vector<GameCenterLeaderboard> leaderboards;

    // Replaces the store with the text's. Relative image paths are taken from `folder`. False,
    // with the reason in `error` (naming the key), for text that is not such a store; nothing
    // changes then.
    bool Parse(const std::string& text, const std::string& folder, std::string& error);
    // The store as Parse reads it back.
    std::string Serialize() const;

    const GameCenterPlayer* FindPlayer(const std::string& playerId) const;
    GameCenterLeaderboard* FindLeaderboard(const std::string& category);
};
