// The practice song in the player program against the real game server: a fresh guest goes to the
// stage as the lobby's practice button does, dances the practice song without a single exchange
// of the song with the server, is asked whether to dance it again, dances it again on "yes" with
// the same steps at the same music times, and goes back to the lobby on "no".

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

// An attribute of every element of that name in an XML file, in document order.
std::vector<std::string> Attributes(const std::string& path, const std::string& element, const std::string& attribute)
{
    std::vector<std::string> values;
    const std::string text = ReadTextFile(path);
    const std::regex row("<" + element + "\\s[^>]*\\b" + attribute + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// The text of a row of the game's localized texts.
std::string LocalizedText(int id)
{
    const std::string text = ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/LocalizedTexts.xml");
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("<Row id=\"" + std::to_string(id) + "\" text=\"([^\"]*)\"")))
        return {};
    return found[1];
}

struct ShownStep
{
    int id;
    std::string time;
    size_t at;
};

// The steps the song clock fired, with the music time it logged for each and where in the output.
std::vector<ShownStep> ShownSteps(const std::string& output)
{
    std::vector<ShownStep> steps;
    const std::regex line("Game: step (\\d+) shows at (\\S+) s of the music");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        steps.push_back({std::stoi((*it)[1]), (*it)[2], static_cast<size_t>(it->position())});
    return steps;
}

// The 16-bit stereo samples of the run's WAV file after its 44-byte header.
std::vector<int16_t> Samples(const std::string& wav)
{
    std::vector<int16_t> samples;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8));
    return samples;
}

// The first sample at or after `from` that opens the song: the practice song begins with a loud
// click after silence.
size_t SongStart(const std::vector<int16_t>& samples, size_t from)
{
    for (size_t at = from; at < samples.size(); ++at)
        if (std::abs(samples[at]) >= 9000)
            return at;
    return samples.size();
}

// The first sample at or after `from` that ends a whole second of silence.
size_t AfterSilence(const std::vector<int16_t>& samples, size_t from)
{
    constexpr size_t kSecond = 2 * 44100;
    size_t quiet = 0;
    for (size_t at = from; at < samples.size(); ++at)
    {
        quiet = samples[at] == 0 ? quiet + 1 : 0;
        if (quiet == kSecond)
            return at;
    }
    return samples.size();
}
constexpr int kFirstShotFrame = 100;
constexpr int kLastShotFrame = 700;
constexpr int kShotEvery = 12;
constexpr const char* kCameraTarget = "CameraTarget";

std::string ShotFile(const std::string& folder, int frame)
{
    return folder + "/shot" + std::to_string(frame) + ".png";
}

// The music times at which the shot table's shots with a clip begin and end, the first shot
// beginning as the follower starts.
std::vector<std::array<float, 2>> ClipShots()
{
    const std::string table = std::string(ORVUN_GAME_CONTENT) + "/Songs/CameraShots.xml";
    const std::vector<std::string> clips = Attributes(table, "Shot", "clip");
    const std::vector<std::string> durations = Attributes(table, "Shot", "duration");
    std::vector<std::array<float, 2>> shots;
    float at = 0;
    for (size_t i = 0; i < clips.size() && i < durations.size(); ++i)
    {
        const float duration = std::stof(durations[i]);
        if (clips[i] != "none")
            shots.push_back({at, at + duration});
        at += duration;
    }
    return shots;
}

// The share of a part of the picture (fractions of its width and height from the top left) whose
// pixels are within 8 of another picture's at the same place.
float SameShare(const RgbaImage& image, const RgbaImage& other, float left, float top, float right, float bottom)
{
    int near = 0, all = 0;
    for (int y = static_cast<int>(image.height * top); y < static_cast<int>(image.height * bottom); ++y)
        for (int x = static_cast<int>(image.width * left); x < static_cast<int>(image.width * right); ++x)
        {
            const uint8_t* pixel = image.PixelAt(x, y);
            const uint8_t* was = other.PixelAt(x, y);
            near += std::abs(pixel[0] - was[0]) <= 8 && std::abs(pixel[1] - was[1]) <= 8 && std::abs(pixel[2] - was[2]) <= 8;
            ++all;
        }
    return all ? static_cast<float>(near) / all : 0.0f;
}

// The interface's pads cover the screen but for narrow gaps between their columns, one of them
// between the fourth and fifth column (0.739 to 0.768 of the width), another between the first and
// second (0.232 to 0.261).
// The shot camera's inset (its viewport: 0.7 to 0.98 of the width, 0.5 to 0.95 of the height from
// the bottom), inside a margin, seen through the pads' gap: there, outside the inset, the stage
// camera sees only the still backdrop and its light.
float InsetSame(const RgbaImage& image, const RgbaImage& outside) { return SameShare(image, outside, 0.743f, 0.08f, 0.764f, 0.47f); }

// The stage's lower left, beside the dancers, seen through the pads' gap: the floor that stays
// where it is.
float StageSame(const RgbaImage& image, const RgbaImage& outside) { return SameShare(image, outside, 0.236f, 0.6f, 0.257f, 0.95f); }
}  // namespace

TEST(PracticeRunTest, ThePracticeSongTalksToNoServerAsksAgainDancesTheSameStepsOnYesAndLeavesOnNo)
{
    const std::string folder = MakeTemporaryFolder();
    GameServer server(folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(folder + "/server.log");
    const std::string bundle = BuildStartBundle(folder, "PracticeStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(folder + "/content.txt");
    // The question stays until it is answered: headless frames wait for the server's replies, so
    // the rounds' questions come at the same frames on every run (590, and 1130 after the yes at
    // 620), and each answer comes just after its round's question.
    const std::string scenario = folder + "/practice.jsonl";
    std::ofstream(scenario) << "{\"frame\": 620, \"alert\": {\"button\": 0}}\n"
                               "{\"frame\": 1160, \"alert\": {\"button\": 1}}\n";
    // Pictures through the first round, to see the stage camera rig's shot.
    std::vector<std::string> arguments = {"--home", folder + "/home", "--frames", "1260", "--scenario", scenario,
                                          "--audio-out", folder + "/practice.wav"};
    std::vector<int> shotFrames;
    for (int frame = kFirstShotFrame; frame <= kLastShotFrame; frame += kShotEvery)
    {
        shotFrames.push_back(frame);
        arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + ShotFile(folder, frame)});
    }
    arguments.push_back(bundle);
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    const std::string output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << output;

    // The guest reaches the stage; the question about the practice song is asked after each round.
    const size_t created = output.find("/create-character answered 0");
    const size_t stage = output.find("Loading: loading level 4");
    const std::string question = "MessageBox: \"" + LocalizedText(1002) + "\" is shown";
    ASSERT_NE("MessageBox: \"\" is shown", question);
    const size_t firstAsked = output.find(question);
    ASSERT_NE(std::string::npos, created) << output;
    ASSERT_NE(std::string::npos, stage) << output;
    ASSERT_NE(std::string::npos, firstAsked) << output;
    const size_t secondAsked = output.find(question, firstAsked + 1);
    ASSERT_NE(std::string::npos, secondAsked) << "no second round was danced:\n" << output;
    EXPECT_EQ(2u, Count(output, question)) << output;
    EXPECT_LT(created, stage);
    EXPECT_LT(stage, firstAsked);

    // Each round fires every step of the practice song's step file once, in id order, each at the
    // first frame at or after its time (the steps lie two seconds apart or more, and a headless
    // frame is at most 1/30 s of the music); the second round
    // fires them at the very same music times: the same schedule from a fresh start.
    const std::string stepFile = std::string(ORVUN_GAME_CONTENT) + "/Songs/practice.xml";
    const std::vector<std::string> ids = Attributes(stepFile, "Step", "id");
    const std::vector<std::string> times = Attributes(stepFile, "Step", "time");
    ASSERT_FALSE(ids.empty());
    ASSERT_EQ(ids.size(), times.size());
    std::vector<ShownStep> rounds[2];
    for (const ShownStep& step : ShownSteps(output))
    {
        ASSERT_LT(stage, step.at) << output;
        ASSERT_LT(step.at, secondAsked) << "a step after the second round:\n" << output;
        rounds[step.at < firstAsked ? 0 : 1].push_back(step);
    }
    for (const std::vector<ShownStep>& round : rounds)
    {
        ASSERT_EQ(ids.size(), round.size()) << output;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            EXPECT_EQ(std::stoi(ids[i]), round[i].id);
            const float due = std::stof(times[i]);
            const float shown = std::stof(round[i].time);
            EXPECT_GE(shown, due) << "step " << ids[i];
            EXPECT_LT(shown, due + 2.0f / 60.0f) << "step " << ids[i];
        }
    }
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(rounds[0][i].time, rounds[1][i].time) << "step " << ids[i] << " of the second round";

    // Each round's song makes a camera follower on the local dancer's camera target, from the
    // first spawn point.
    EXPECT_EQ(2u, Count(output, "CameraFollower: target " + std::string(kCameraTarget) + "\n")) << output;
    EXPECT_EQ(2u, Count(output, "CameraFollower: from Spawn0\n")) << output;

    // "No" goes back to the lobby through the loading scene.
    const size_t lobby = output.find("Loading: loading level 3", secondAsked);
    ASSERT_NE(std::string::npos, lobby) << output;
    EXPECT_NE(std::string::npos, output.find("Lobby: panel HomePanel is shown", lobby)) << output;

    // Nothing of the song reached the server: no go-ahead, no judgements, no results.
    server.Stop();
    const std::string serverLog = ReadTextFile(folder + "/server.log");
    for (const char* path : {"/dance-start", "/step-results", "/dance-results", "/room-scores"})
    {
        EXPECT_EQ(0u, Count(serverLog, path)) << serverLog;
        EXPECT_EQ(0u, Count(output, path)) << output;
    }
    EXPECT_NE(0u, Count(serverLog, "/create-character")) << "the access log lists the guest's requests:\n" << serverLog;

    // The music of both rounds: the whole song from its opening click, the same to the sample.
    const std::vector<int16_t> samples = Samples(ReadTextFile(folder + "/practice.wav"));
    const size_t first = SongStart(samples, 0);
    const size_t second = SongStart(samples, AfterSilence(samples, first));
    ASSERT_LT(second, samples.size()) << "the song was heard once";
    const size_t length = second - first;
    constexpr size_t kSecond = 2 * 44100;
    ASSERT_GT(length, 14 * kSecond) << "the song, its end and the three seconds before it starts again";
    const size_t song = 13 * kSecond;
    ASSERT_LE(second + song, samples.size());
    EXPECT_TRUE(std::equal(samples.begin() + first, samples.begin() + first + song, samples.begin() + second))
        << "the songs start at samples " << first << " and " << second;

    // The rig's shot camera, an inset at the top right of the screen, is in front while the shot
    // table's clip shot runs and nowhere else; the follower starts with the music. Around them the
    // stage stays drawn. The frame of a
    // picture is placed on the music by the mix's samples (a frame mixes 1/30 s).
    const std::vector<std::array<float, 2>> fronted = ClipShots();
    ASSERT_FALSE(fronted.empty()) << "the shot table has no clip shot";
    constexpr double kFrameSamples = 2.0 * 44100 / 30;
    struct Shot
    {
        int frame;
        double musicTime;
        bool inFront;
    };
    std::vector<Shot> shots;
    for (int frame : shotFrames)
    {
        const double musicTime = (frame - first / kFrameSamples) / 30.0;
        if (musicTime < 0 || musicTime > 13.5)
            continue;
        bool inFront = false, nearEdge = false;
        for (const std::array<float, 2>& shot : fronted)
        {
            inFront |= musicTime > shot[0] && musicTime < shot[1];
            nearEdge |= std::abs(musicTime - shot[0]) < 0.3 || std::abs(musicTime - shot[1]) < 0.3;
        }
        if (!nearEdge)
            shots.push_back({frame, musicTime, inFront});
    }
    // The first picture without the inset is the stage as the stage camera alone draws it: its
    // floor, not the camera's clear colour, in the lower left.
    RgbaImage outside;
    for (const Shot& shot : shots)
    {
        if (!shot.inFront && outside.width == 0)
        {
            ASSERT_TRUE(ReadPng(ShotFile(folder, shot.frame), outside)) << "frame " << shot.frame;
        }
    }
    ASSERT_GT(outside.width, 0) << "no picture without the inset";
    const int clearColour = CountNear(outside, static_cast<int>(outside.width * 0.236f), static_cast<int>(outside.height * 0.6f),
                                      static_cast<int>(outside.width * 0.257f), static_cast<int>(outside.height * 0.95f),
                                      {13, 13, 31}, 8);
    EXPECT_EQ(0, clearColour) << "the stage's floor in the lower left";
    int checkedIn = 0, checkedOut = 0;
    for (const Shot& shot : shots)
    {
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ShotFile(folder, shot.frame), image)) << "frame " << shot.frame;
        // The markers on their pads leave the rest of the stage as it is.
        EXPECT_GT(StageSame(image, outside), 0.95f) << "the stage is drawn at " << shot.musicTime << " s of the music";
        const float same = InsetSame(image, outside);
        if (shot.inFront)
        {
            EXPECT_LT(same, 0.5f) << "the shot camera's inset at " << shot.musicTime << " s of the music";
            ++checkedIn;
        }
        else
        {
            EXPECT_GT(same, 0.98f) << "no inset at " << shot.musicTime << " s of the music";
            ++checkedOut;
        }
    }
    EXPECT_GT(checkedIn, 2);
    EXPECT_GT(checkedOut, 2);
}
