// The whole road of `./run.sh --game`, played as it plays it: the game's bundle with the game's
// scenario and the same seed, against a fresh game server over a fresh SQLite file, in a fresh
// home. A new guest creates a character, the lobby's menu opens the quick match, nobody else is
// waiting, so the match goes to robots; the scenario's touches dance the song, the results board
// shows the stored score and closes back into the lobby. The screenshots the scenario names land
// in the run's folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Testing/PlayerRuns/GameContent/GameRoad.h"
#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

constexpr int kSongId = 301;

struct RoadRun
{
    int status = -1;
    std::string output;
    std::string wav;
    // The score and grade index of the round the server stored, -1 when there is none; and each
    // step's grade.
    long long score = -1;
    int grade = -1;
    std::vector<std::pair<int, int>> tallies;
};

// One of the road's two runs from nothing ("a" and "b"), each played once for all the road's
// tests and the social road's (GameRoad.h): what its first run, the match road, left.
RoadRun PlayRoad(const std::string& replica, std::string& folder)
{
    RoadRun run;
    folder = GameRoads()[replica == "a" ? 0 : 1].folder;
    const std::vector<int> statuses = RoadStatuses(folder);
    if (!statuses.empty())
        run.status = statuses[0];
    run.output = ReadTextFile(folder + "/" + kRoadSteps[0].scenario + ".txt");
    run.wav = ReadTextFile(folder + "/" + kRoadSteps[0].wav);
    const std::string db = folder + "/game.db";
    for (const auto& row : StoredRows(db, "SELECT score, grade FROM rounds ORDER BY id DESC LIMIT 1", 2))
    {
        run.score = row[0];
        run.grade = static_cast<int>(row[1]);
    }
    run.tallies = StoredTallies(db);
    return run;
}

// The first image widget's tint of an object, in 0..255: the game's sprites are white there.
std::array<int, 3> Tint(const nlohmann::json& object)
{
    for (const nlohmann::json& component : object["components"])
        if (component["fields"].contains("tint"))
        {
            const std::array<float, 4> tint = component["fields"]["tint"].get<std::array<float, 4>>();
            return {static_cast<int>(tint[0] * 255 + 0.5f), static_cast<int>(tint[1] * 255 + 0.5f),
                    static_cast<int>(tint[2] * 255 + 0.5f)};
        }
    ADD_FAILURE() << "no tint on " << object["name"];
    return {};
}

bool Near(const uint8_t* pixel, const std::array<int, 3>& colour, int tolerance = 10)
{
    return std::abs(pixel[0] - colour[0]) <= tolerance && std::abs(pixel[1] - colour[1]) <= tolerance &&
           std::abs(pixel[2] - colour[2]) <= tolerance;
}

// The icon sprite names of the song table's songs of one difficulty, in the table's order.
std::vector<std::string> IconsOfDifficulty(int difficulty)
{
    const std::string table = ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Songs.xml");
    static const std::regex row("<Music ([^>]*)/>");
    static const std::regex name(" name=\"([^\"]*)\"");
    static const std::regex group(" group=\"([0-9]+)\"");
    std::vector<std::string> icons;
    for (std::sregex_iterator at(table.begin(), table.end(), row), end; at != end; ++at)
    {
        const std::string attributes = (*at)[1];
        std::smatch named, grouped;
        if (std::regex_search(attributes, named, name) && std::regex_search(attributes, grouped, group) &&
            std::stoi(grouped[1]) == difficulty)
            icons.push_back(named[1]);
    }
    return icons;
}

// The colour of the texel of the left edge's middle of a sprite of the atlas the described image
// widget names.
std::array<int, 3> EdgeColour(const nlohmann::json& widget, const std::string& sprite)
{
    RgbaImage image;
    if (!ReadPng(SpriteFile(widget, sprite), image))
    {
        ADD_FAILURE() << "no image of the sprite " << sprite;
        return {-100, -100, -100};
    }
    const uint8_t* texel = image.PixelAt(0, image.height / 2);
    return {texel[0], texel[1], texel[2]};
}

// Where the stage's interface camera (orthographic, size 1, centred on the world's origin) shows a
// point of the interface, in pixels from the top left.
std::array<float, 2> InterfacePixel(const std::array<float, 2>& world, int width, int height)
{
    const float pixelsPerUnit = height / 2.0f;
    return {width / 2.0f + world[0] * pixelsPerUnit, height / 2.0f - world[1] * pixelsPerUnit};
}

// Where the stage's main camera (at z = -5, looking along z, 60 degrees high) shows a point of the
// world, in pixels from the top left.
std::array<float, 2> StagePixel(const std::array<float, 3>& world, int width, int height)
{
    const float scale = height / 2.0f / ((world[2] + 5.0f) * std::tan(30.0f * 3.14159265f / 180.0f));
    return {width / 2.0f + world[0] * scale, height / 2.0f - world[1] * scale};
}

// The stage's dancers' floor, whose children are their spawn points.
const nlohmann::json& DancerStage()
{
    for (const nlohmann::json& object : GameDescription()["levels"][4]["objects"])
        if (object["name"] == "DancerStage")
            return object;
    static const nlohmann::json none;
    ADD_FAILURE() << "no DancerStage";
    return none;
}

// Where a spawn point's dancer (scaled 0.8, as the stage places it) shows a place of its rest pose.
std::array<float, 2> OnSpawn(const std::string& spawn, const std::array<float, 3>& place, const RgbaImage& shot)
{
    const nlohmann::json& stage = DancerStage();
    const std::array<float, 3> floor = TransformVector(stage, "m_LocalPosition", {0, 0, 0});
    const std::array<float, 3> at = TransformVector(ChildObject(stage, spawn), "m_LocalPosition", {0, 0, 0});
    const float scale = 0.8f;
    return StagePixel({floor[0] + at[0] + scale * place[0], floor[1] + at[1] + scale * place[1], floor[2] + at[2] + scale * place[2]},
                      shot.width, shot.height);
}

// A glyph's ink resampled to a fixed grid over its bounding box.
constexpr int kGridWidth = 6;
constexpr int kGridHeight = 9;
using GlyphGrid = std::array<float, kGridWidth * kGridHeight>;

GlyphGrid Resample(const std::vector<float>& ink, int width, int height)
{
    GlyphGrid grid{};
    for (int gy = 0; gy < kGridHeight; ++gy)
        for (int gx = 0; gx < kGridWidth; ++gx)
        {
            float sum = 0;
            int n = 0;
            for (int y = gy * height / kGridHeight; y < std::max(gy * height / kGridHeight + 1, (gy + 1) * height / kGridHeight); ++y)
                for (int x = gx * width / kGridWidth; x < std::max(gx * width / kGridWidth + 1, (gx + 1) * width / kGridWidth); ++x)
                {
                    sum += ink[y * width + x];
                    ++n;
                }
            grid[gy * kGridWidth + gx] = sum / n;
        }
    return grid;
}

// The ten digits of the labels' font, rendered large by FreeType, each over its own ink.
std::array<GlyphGrid, 10> DigitGlyphs()
{
    std::array<GlyphGrid, 10> digits{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, (std::string(ORVUN_DEJAVU_FOLDER) + "/DejaVuSans.ttf").c_str(), 0, &face) != 0)
    {
        ADD_FAILURE() << "the labels' font could not be read";
        return digits;
    }
    FT_Set_Pixel_Sizes(face, 0, 96);
    for (int d = 0; d < 10; ++d)
    {
        if (FT_Load_Char(face, '0' + d, FT_LOAD_RENDER) != 0)
        {
            ADD_FAILURE() << "no glyph " << d;
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        std::vector<float> ink(bitmap.width * bitmap.rows);
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                ink[y * bitmap.width + x] = bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
        digits[d] = Resample(ink, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return digits;
}

// The digits a white label shows on its row's back colour in the rectangle: the ink split into
// glyph rectangles at blank columns, each read as the font's digit it is closest to.
std::string ReadDigits(const RgbaImage& image, int x0, int y0, int x1, int y1, const std::array<int, 3>& back)
{
    const int width = x1 - x0, height = y1 - y0;
    std::vector<float> ink(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pixel = image.PixelAt(x0 + x, y0 + y);
            float coverage = 0;
            for (int c = 0; c < 3; ++c)
                coverage += (pixel[c] - back[c]) / static_cast<float>(255 - back[c]);
            ink[y * width + x] = std::clamp(coverage / 3, 0.0f, 1.0f);
        }
    const std::array<GlyphGrid, 10> digits = DigitGlyphs();
    std::string read;
    for (int x = 0; x < width;)
    {
        auto inked = [&](int column) {
            for (int y = 0; y < height; ++y)
                if (ink[y * width + column] > 0.25f)
                    return true;
            return false;
        };
        if (!inked(x))
        {
            ++x;
            continue;
        }
        int end = x;
        while (end < width && inked(end))
            ++end;
        int top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int column = x; column < end; ++column)
                if (ink[y * width + column] > 0.25f)
                {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        std::vector<float> glyph;
        for (int y = top; y <= bottom; ++y)
            for (int column = x; column < end; ++column)
                glyph.push_back(ink[y * width + column]);
        const GlyphGrid grid = Resample(glyph, end - x, bottom - top + 1);
        int best = -1;
        float bestDistance = 1e9f;
        for (int d = 0; d < 10; ++d)
        {
            float distance = 0;
            for (size_t i = 0; i < grid.size(); ++i)
                distance += (grid[i] - digits[d][i]) * (grid[i] - digits[d][i]);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = d;
            }
        }
        read += static_cast<char>('0' + best);
        x = end;
    }
    return read;
}

class GameRoadRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    std::string m_Folder;
};
}  // namespace

TEST_F(GameRoadRunTest, TheScenarioPlaysTheWholeRoadFromTheBootstrapToTheLobbyAfterTheResults)
{
    std::vector<RoadRun> runs;
    std::string folder, second;
    for (const auto& [name, played] : {std::pair<const char*, std::string*>{"a", &folder}, {"b", &second}})
    {
        runs.push_back(PlayRoad(name, *played));
        ASSERT_EQ(0, runs.back().status) << runs.back().output;
    }
    const RoadRun& run = runs[0];
    const std::string& output = run.output;

    // The scenes in the road's order, from their log lines: the bootstrap's start-up request, the
    // loading scene before every scene, the login, the guest's character, the lobby, the quick
    // match that finds nobody and takes robots, the stage, and the lobby again.
    const std::vector<std::string> road = {
        "/startup answered 0",
        "Loading: loading level 1",
        "Login: the login screen is shown",
        "/login answered 0",
        "Loading: loading level 2",
        "/create-character answered 0",
        "Loading: loading level 3",
        "Lobby: panel HomePanel is shown",
        "Lobby: panel QuickMatchPanel is shown",
        "/request-match answered 19",
        "/request-robot-match answered 0",
        "Loading: loading level 4",
        "/dance-start answered 0",
        "/dance-results answered 0",
        "Loading: loading level 3",
        "Lobby: panel QuickMatchPanel is shown",
    };
    size_t at = 0;
    for (const std::string& line : road)
    {
        const size_t found = output.find(line, at);
        ASSERT_NE(std::string::npos, found) << "no \"" << line << "\" after the road's earlier scenes in\n" << output;
        at = found + line.size();
    }
    EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
    // The scenario's touches are in the landscape screen's points, as the game stands.
    EXPECT_EQ(std::string::npos, output.find("outside the screen")) << output;
    EXPECT_EQ(std::string::npos, output.find("Loading: loading level", at)) << "the road ends in the lobby";

    // The song the seed draws is the one the touches are timed to, and every step was danced:
    // none is a miss (grade 1).
    ASSERT_NE(std::string::npos, output.find("/Data/song" + std::to_string(kSongId) + ".data")) << output;
    ASSERT_FALSE(run.tallies.empty());
    for (const auto& [step, grade] : run.tallies)
        EXPECT_GT(grade, 1) << "step " << step;
    ASSERT_GT(run.score, 0);
    EXPECT_EQ(runs[1].score, run.score);

    // The lobby before the match button: the quick match panel's two buttons in their tints, and
    // its status text in white between them and the panel's top. The panel's units are the
    // screen's pixels: its scale times the UI camera's 320 pixels a unit of its orthographic size.
    RgbaImage lobby;
    ASSERT_TRUE(ReadPng(folder + "/lobby.png", lobby)) << "lobby.png";
    const nlohmann::json& panel = BuiltinObject("QuickMatchPanel");
    const float unit = TransformVector(panel, "m_LocalScale", {1, 1, 1})[0] * lobby.height / 2;
    for (const char* name : {"MatchButton", "MatchBackButton"})
    {
        const nlohmann::json& button = ChildObject(panel, name);
        const std::array<float, 3> place = TransformVector(button, "m_LocalPosition", {0, 0, 0});
        const std::array<float, 3> size = TransformVector(button, "m_LocalScale", {1, 1, 1});
        const int x = static_cast<int>(lobby.width / 2 + place[0] * unit);
        const int y = static_cast<int>(lobby.height / 2 - place[1] * unit);
        const int left = x - static_cast<int>(size[0] * unit / 2) + 4, right = x - static_cast<int>(size[0] * unit / 4);
        const int top = y - static_cast<int>(size[1] * unit / 2) + 4, bottom = y + static_cast<int>(size[1] * unit / 2) - 4;
        EXPECT_GT(CountNear(lobby, left, top, right, bottom, Tint(button), 10), (right - left) * (bottom - top) * 9 / 10) << name;
    }
    const std::array<float, 3> status = TransformVector(ChildObject(panel, "MatchStatusLabel"), "m_LocalPosition", {0, 0, 0});
    int letters = 0;
    for (int y = static_cast<int>(lobby.height / 2 - status[1] * unit) - 10; y < lobby.height / 2 - status[1] * unit + 10; ++y)
        for (int x = lobby.width / 2 - 200; x < lobby.width / 2 + 200; ++x)
            letters += Near(lobby.PixelAt(x, y), {255, 255, 255}, 40);
    EXPECT_GT(letters, 300) << "the status text";

    // The stage in the middle of the song, after step 2's hold and the first of step 3's numbered
    // markers were touched: the pads lie on both sides of the dancers, each inside the frame; the
    // numbered markers on pads 1 and 3 and the finishing ring on pad 18 stand on theirs, the second
    // number's badge showing its digit, the hold's bar on pad 4; the other pads show their plates.
    // The score board above the dancers names them, the combo counts three hits, and both dancers
    // (spawn points 0 and 1, seen by the main camera) show in the middle.
    RgbaImage stage;
    ASSERT_TRUE(ReadPng(folder + "/stage.png", stage)) << "stage.png";
    const nlohmann::json* stageUi = nullptr;
    for (const nlohmann::json& object : GameDescription()["levels"][4]["objects"])
        if (object["name"] == "StageUI")
            stageUi = &object;
    ASSERT_NE(nullptr, stageUi);
    const float scale = TransformVector(*stageUi, "m_LocalScale", {1, 1, 1})[0];
    auto onStage = [&](const std::array<float, 3>& place) {
        return InterfacePixel({place[0] * scale, place[1] * scale}, stage.width, stage.height);
    };
    const float unitPixels = scale * stage.height / 2;
    auto inFrame = [&](const std::array<float, 2>& centre, float halfWidth, float halfHeight) {
        return centre[0] - halfWidth >= 0 && centre[0] + halfWidth <= stage.width && centre[1] - halfHeight >= 0 &&
               centre[1] + halfHeight <= stage.height;
    };
    // The pixels of a rectangle about a centre near white, as text is drawn.
    auto whiteIn = [&](const std::array<float, 2>& centre, int halfWidth, int halfHeight) {
        return CountNear(stage, static_cast<int>(centre[0]) - halfWidth, static_cast<int>(centre[1]) - halfHeight,
                         static_cast<int>(centre[0]) + halfWidth, static_cast<int>(centre[1]) + halfHeight, {255, 255, 255}, 30);
    };
    std::map<std::string, std::array<float, 2>> padPixels;
    for (const nlohmann::json& group : (*stageUi)["children"])
    {
        if (group["name"] != "PadsA" && group["name"] != "PadsB")
            continue;
        for (const nlohmann::json& pad : group["children"])
        {
            const std::array<float, 2> at = onStage(TransformVector(pad, "m_LocalPosition", {0, 0, 0}));
            const nlohmann::json& plate = ChildObject(pad, "Plate");
            const std::array<float, 3> size = TransformVector(plate, "m_LocalScale", {1, 1, 1});
            const std::string name = pad["name"];
            EXPECT_TRUE(inFrame(at, size[0] * unitPixels / 2, size[1] * unitPixels / 2)) << "pad " << name;
            padPixels[name] = at;
            if (name == "1" || name == "3" || name == "4" || name == "18")
                continue;
            const uint8_t* centre = stage.PixelAt(static_cast<int>(at[0]), static_cast<int>(at[1]));
            EXPECT_TRUE(Near(centre, Tint(plate)))
                << group["name"] << "/" << name << ": " << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
        }
    }
    ASSERT_EQ(20u, padPixels.size());
    const nlohmann::json& badge = ChildObject(BuiltinObject("NumberedMarker"), "Number");
    ExpectSpriteShown(stage, padPixels["1"], TransformVector(badge, "m_LocalScale", {1, 1, 1})[0] * unitPixels, badge, "2",
                      "the second numbered marker's badge");
    // The finishing ring on pad 18 is hollow: white around the pad's middle, the plate inside it.
    const nlohmann::json& padPlate = ChildObject(ChildObject(*stageUi, "PadsA"), "0");
    const uint8_t* inside = stage.PixelAt(static_cast<int>(padPixels["18"][0]), static_cast<int>(padPixels["18"][1]));
    EXPECT_TRUE(Near(inside, Tint(ChildObject(padPlate, "Plate")))) << "inside the finishing ring on pad 18";
    EXPECT_GT(whiteIn(padPixels["18"], 80, 80), 2000) << "the finishing ring on pad 18";
    // The score board's first entry, the local dancer's name in white on its row.
    const nlohmann::json& ui = ChildObject(*stageUi, "RhythmUI");
    const std::array<float, 3> boardAt = TransformVector(ChildObject(ui, "ScoreBoardRoot"), "m_LocalPosition", {0, 0, 0});
    const nlohmann::json& entry = BuiltinObject("ScoreEntry");
    const std::array<float, 3> rowSize = TransformVector(ChildObject(entry, "RowBack"), "m_LocalScale", {1, 1, 1});
    const std::array<float, 3> nameAt = TransformVector(ChildObject(entry, "ScoreName"), "m_LocalPosition", {0, 0, 0});
    const std::array<float, 2> row = onStage(boardAt);
    EXPECT_TRUE(inFrame(row, rowSize[0] * unitPixels / 2, rowSize[1] * unitPixels / 2)) << "the score board";
    EXPECT_GT(whiteIn(onStage({boardAt[0] + nameAt[0], boardAt[1], 0}), 40, 12), 40) << "the score board's first name";
    // The combo's digit.
    const std::array<float, 2> combo = onStage(TransformVector(ChildObject(*stageUi, "ComboRoot"), "m_LocalPosition", {0, 0, 0}));
    EXPECT_TRUE(inFrame(combo, 30, 30)) << "the combo";
    EXPECT_GT(whiteIn(combo, 30, 30), 60) << "the combo's digits";
    // Each dancer stands on its spawn point under the stage camera's 60 degrees: a column above its
    // feet, from its hips to its neck, shows its body, neither the background nor a pad.
    for (const char* spawn : {"Spawn0", "Spawn1"})
    {
        const int x = static_cast<int>(OnSpawn(spawn, {0, 0, 0}, stage)[0]);
        int body = 0, pixels = 0;
        for (int y = static_cast<int>(OnSpawn(spawn, BodyPlace("Bip Neck"), stage)[1]); y < OnSpawn(spawn, BodyPlace("Bip Hips"), stage)[1]; ++y)
            for (int dx = -6; dx <= 6; ++dx, ++pixels)
            {
                const uint8_t* pixel = stage.PixelAt(x + dx, y);
                body += !Near(pixel, {13, 13, 31}, 16) && !Near(pixel, Tint(ChildObject(BuiltinObject("NumberedMarker"), "Ring")), 10) &&
                        !Near(pixel, {77, 89, 153}, 16);
            }
        EXPECT_GT(body, pixels * 3 / 4) << "the dancer on " << spawn << " at x " << x;
    }

    // The results board: the local dancer's row, found by its back colour, shows in its score label
    // the digits of the score the server stored, and the stored grade in its grade sprite.
    RgbaImage results;
    ASSERT_TRUE(ReadPng(folder + "/results.png", results)) << "results.png";
    const nlohmann::json& board = BuiltinObject("ResultsBoard");
    const nlohmann::json& own = BuiltinObject("OwnResultRow");
    const std::array<int, 3> back = Tint(ChildObject(own, "Back"));
    const std::array<float, 3> boardPlace = TransformVector(board, "m_LocalPosition", {0, 0, 0});
    const float boardScale = TransformVector(board, "m_LocalScale", {1, 1, 1})[0];
    auto onBoard = [&](const char* child) {
        const float x = TransformVector(ChildObject(own, child), "m_LocalPosition", {0, 0, 0})[0];
        return InterfacePixel({boardPlace[0] + x * boardScale, 0}, results.width, results.height)[0];
    };
    // Between the rank and the name the row shows only its back.
    const int column = static_cast<int>((onBoard("ResultRank") + onBoard("ResultName")) / 2);
    int first = -1, last = -1;
    for (int y = 0; y < results.height; ++y)
        if (Near(results.PixelAt(column, y), back))
        {
            first = first < 0 ? y : first;
            last = y;
        }
    ASSERT_GT(last - first, 20) << "the local dancer's row";
    const int middle = (first + last) / 2, half = (last - first) / 2 - 3;
    // The score label lies between the grade sprite and the follow button.
    const int left = static_cast<int>((onBoard("ResultGrade") + onBoard("ResultScore")) / 2);
    const int right = static_cast<int>((onBoard("ResultScore") + onBoard("ResultFollow")) / 2);
    EXPECT_EQ(std::to_string(run.score), ReadDigits(results, left, middle - half, right, middle + half, back));
    // The rows name grades 0 to 6 by these sprites, the lowest and the highest by the same one.
    static const char* const kRowGrades[] = {"grade_f", "grade_d", "grade_c", "grade_b", "grade_a", "grade_s", "grade_f"};
    ASSERT_TRUE(run.grade >= 0 && run.grade <= 6) << "the stored grade " << run.grade;
    const nlohmann::json& grade = ChildObject(own, "ResultGrade");
    ExpectSpriteShown(results, {onBoard("ResultGrade"), static_cast<float>(middle)},
                      TransformVector(grade, "m_LocalScale", {1, 1, 1})[0] * boardScale * results.height / 2, grade,
                      kRowGrades[run.grade], "the local dancer's grade " + std::to_string(run.grade));

    // The header names the song by its title in the song table; the close button reads its label
    // in white on its back, inside the frame; the stage below the board is dimmed, each pad's plate
    // at well under half its colour.
    ExpectHeaderText(results, "Title", "Pad Drill");
    const nlohmann::json& close = ChildObject(board, "ResultsClose");
    const std::array<float, 3> closeAt = TransformVector(close, "m_LocalPosition", {0, 0, 0});
    const std::array<float, 3> closeSize = TransformVector(ChildObject(close, "Back"), "m_LocalScale", {1, 1, 1});
    const std::array<float, 2> button =
        InterfacePixel({boardPlace[0] + closeAt[0] * boardScale, boardPlace[1] + closeAt[1] * boardScale}, results.width, results.height);
    const int closeWidth = static_cast<int>(closeSize[0] * boardScale * results.height / 4);
    const int closeHeight = static_cast<int>(closeSize[1] * boardScale * results.height / 4);
    EXPECT_TRUE(button[0] - closeWidth >= 0 && button[0] + closeWidth <= results.width && button[1] + closeHeight <= results.height)
        << "the close button at " << button[0] << ", " << button[1];
    const int bx = static_cast<int>(button[0]), by = static_cast<int>(button[1]);
    EXPECT_GT(CountNear(results, bx - closeWidth, by - closeHeight, bx + closeWidth, by + closeHeight, {255, 255, 255}, 40), 60)
        << "the close button's label";
    EXPECT_GT(CountNear(results, bx - closeWidth, by - closeHeight, bx + closeWidth, by + closeHeight, Tint(ChildObject(close, "Back")), 40),
              closeWidth * closeHeight) << "the close button's back";
    for (const nlohmann::json& group : (*stageUi)["children"])
        if (group["name"] == "PadsA")
        {
            const std::array<float, 2> at = onStage(TransformVector(group["children"][0], "m_LocalPosition", {0, 0, 0}));
            const uint8_t* centre = results.PixelAt(static_cast<int>(at[0]), static_cast<int>(at[1]));
            const std::array<int, 3> plate = Tint(ChildObject(group["children"][0], "Plate"));
            for (int c = 0; c < 3; ++c)
                EXPECT_LT(centre[c], plate[c] / 2) << "the dimmed plate of pad 0, channel " << c;
        }

    // The sound: the song's click is the first loud sample, at the share of the frame the song
    // starts in. The touches are timed to the song: each lands where its ring reaches its mark,
    // three quarters of its approach after its step's time (the ring shrinks from 1 to 0.2 and
    // the mark is 0.4), so the first stage touch gives the song's first frame. The headless clock
    // runs its frames at 30 a second until the game asks for 60, and the file's length tells how
    // many those were.
    const std::vector<SongStep> steps =
        ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song" + std::to_string(kSongId) + ".xml");
    ASSERT_FALSE(steps.empty());
    const int quit = ScenarioLines("quit").at(0)["frame"];
    // The first touch after the lobby's picture is the match button's, the next one the stage's.
    std::vector<int> afterLobby;
    for (const nlohmann::json& line : ScenarioLines("touch"))
        if (line["touch"]["phase"] == "began" && line["frame"].get<int>() > ScreenshotFrame("lobby.png"))
            afterLobby.push_back(line["frame"]);
    ASSERT_GE(afterLobby.size(), 2u);
    const int firstStageTouch = afterLobby[1];
    const int songFrame = firstStageTouch - static_cast<int>(std::lround(60 * (steps[0].time + 0.75f * steps[0].approach)));
    constexpr size_t kHeader = 44, kFrameBytes = 44100 / 60 * 4;
    ASSERT_GT(run.wav.size(), kHeader);
    ASSERT_EQ(0u, (run.wav.size() - kHeader) % kFrameBytes);
    const long long sixtieths = static_cast<long long>((run.wav.size() - kHeader) / kFrameBytes);
    const long long slowFrames = sixtieths - (quit - 2);
    ASSERT_GT(slowFrames, 0);
    const size_t expected = kHeader + static_cast<size_t>(songFrame - 3 + slowFrames) * kFrameBytes;
    const size_t click = FirstLoudSample(run.wav);
    // Before it the lobby played its music, quieter than the click...
    int lobbyLoudest = 0;
    for (size_t at = kHeader; at + 1 < click && at + 1 < run.wav.size(); at += 2)
        lobbyLoudest = std::max(lobbyLoudest, std::abs(static_cast<int16_t>(static_cast<uint8_t>(run.wav[at]) |
                                                                            static_cast<uint8_t>(run.wav[at + 1]) << 8)));
    // ... as loud as the song's music after its click (within 3 dB of its loudest), and no louder.
    int songLoudest = 0;
    for (size_t at = click + 2 * kFrameBytes; at + 1 < run.wav.size(); at += 2)
        songLoudest = std::max(songLoudest, std::abs(static_cast<int16_t>(static_cast<uint8_t>(run.wav[at]) |
                                                                          static_cast<uint8_t>(run.wav[at + 1]) << 8)));
    EXPECT_GT(lobbyLoudest * 1.41, songLoudest) << "the lobby's music is quieter than the song's";
    EXPECT_LT(lobbyLoudest, songLoudest * 1.41) << "the lobby's music is louder than the song's";
    EXPECT_GE(click, expected) << "the song's first frame is " << songFrame;
    EXPECT_LT(click, expected + kFrameBytes) << "the song's first frame is " << songFrame;
    // A second run from nothing mixes the same sound to the byte.
    EXPECT_EQ(run.wav.size(), runs[1].wav.size());
    EXPECT_TRUE(run.wav == runs[1].wav) << "the two runs' sounds differ";
}

// From the same lobby the menu's second button opens the song records, and its "Hard" tab the hard
// songs, each row with its song's icon; touching the first row opens its detail panel, filled from
// the song table with the song's icon, and the detail's back button brings the records back.
TEST_F(GameRoadRunTest, ARecordsRowOpensItsSongsDetailAndItsBackButtonTheRecords)
{
    // The road's lines up to the lobby: the guest and the new character.
    const std::string scenario = m_Folder + "/records.jsonl";
    {
        std::ofstream lines(scenario);
        std::ifstream road(ORVUN_GAME_SCENARIO);
        std::string line;
        while (std::getline(road, line))
            if (!line.empty() && nlohmann::json::parse(line)["frame"].get<int>() < 600)
                lines << line << "\n";
        auto tap = [&](int frame, int x, int y) {
            lines << "{\"frame\": " << frame << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << x << ", \"y\": " << y
                  << "}}\n{\"frame\": " << frame + 2 << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": " << x
                  << ", \"y\": " << y << "}}\n";
        };
        // The menu's second button, the "Hard" tab, the first row's back, then the detail's back
        // button (points).
        tap(600, 204, 303);
        tap(650, 364, 85);
        tap(700, 200, 120);
        tap(800, 339, 225);
        lines << "{\"frame\": 900, \"quit\": true}\n";
    }
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--seed", kRoadSeed, "--scenario", scenario,
                                         "--screenshot", "690:" + m_Folder + "/records.png", "--screenshot",
                                         "780:" + m_Folder + "/detail.png", ORVUN_GAME_BUNDLE},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    const std::string output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    size_t at = 0;
    for (const std::string line : {"Lobby: panel HomePanel is shown", "Lobby: panel SongRecordsPanel is shown",
                                   "Lobby: panel SongDetailPanel is shown", "/open-song-detail answered 0",
                                   "Lobby: panel SongRecordsPanel is shown"})
    {
        const size_t found = output.find(line, at);
        ASSERT_NE(std::string::npos, found) << "no \"" << line << "\" in order in\n" << output;
        at = found + line.size();
    }
    EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
    // The records of the hard songs: a row per song in the table's order, one under the other, each
    // with its song's icon.
    const std::vector<std::string> icons = IconsOfDifficulty(2);
    ASSERT_GT(icons.size(), 1u);
    RgbaImage records;
    ASSERT_TRUE(ReadPng(m_Folder + "/records.png", records));
    const nlohmann::json& recordsPanel = BuiltinObject("SongRecordsPanel");
    const float recordsUnit = TransformVector(recordsPanel, "m_LocalScale", {1, 1, 1})[0] * records.height / 2;
    const nlohmann::json& rowIcon = ChildObject(BuiltinObject("SongRecordRow"), "SongRecordIcon");
    const float iconPixels = TransformVector(rowIcon, "m_LocalScale", {1, 1, 1})[0] * recordsUnit;
    const int column = static_cast<int>(records.width / 2 + TransformVector(rowIcon, "m_LocalPosition", {0, 0, 0})[0] * recordsUnit);
    float rowStep = 0;
    for (const nlohmann::json& component : ChildObject(recordsPanel, "SongRecordsGrid")["components"])
        rowStep = component["fields"].value("stepY", rowStep);
    const nlohmann::json& rowGrade = ChildObject(BuiltinObject("SongRecordRow"), "SongRecordGrade");
    const int gradeColumn =
        static_cast<int>(records.width / 2 + TransformVector(rowGrade, "m_LocalPosition", {0, 0, 0})[0] * recordsUnit);
    const int gradeHalf = static_cast<int>(TransformVector(rowGrade, "m_LocalScale", {1, 1, 1})[0] * recordsUnit / 2) - 3;
    // The disc of Images/Match/GradeF.png (make-marks.py).
    constexpr std::array<int, 3> kGradeFDisc = {120, 120, 130};
    int from = 0;
    float previous = -1;
    // A cover's frame runs down its left edge: the column one pixel inside it finds each row.
    const int edge = column - static_cast<int>(iconPixels / 2) + 1;
    for (const std::string& icon : icons)
    {
        const std::array<int, 3> colour = EdgeColour(rowIcon, icon);
        int top = from;
        while (top < records.height && !Near(records.PixelAt(edge, top), colour, 6))
            ++top;
        int bottom = top;
        while (bottom < records.height && Near(records.PixelAt(edge, bottom), colour, 6))
            ++bottom;
        ASSERT_GT(bottom - top, iconPixels * 0.8f) << "no row shows " << icon << " below y " << from;
        const float middle = (top + bottom) / 2.0f;
        if (previous >= 0)
        {
            EXPECT_NEAR(rowStep * recordsUnit, middle - previous, 2) << icon << "'s row under the one before";
        }
        ExpectSpriteShown(records, {static_cast<float>(column), middle}, iconPixels, rowIcon, icon, "the row of " + icon);
        // The new character danced none of them: no grade stands beside any (an F's grey disc
        // would).
        EXPECT_EQ(0, CountNear(records, gradeColumn - gradeHalf, static_cast<int>(middle) - gradeHalf, gradeColumn + gradeHalf,
                               static_cast<int>(middle) + gradeHalf, kGradeFDisc, 8))
            << "a grade beside " << icon;
        previous = middle;
        from = bottom;
    }
    // The detail panel of the first of them: its icon, its play and back buttons in their tints,
    // and the song's title in white.
    RgbaImage detail;
    ASSERT_TRUE(ReadPng(m_Folder + "/detail.png", detail));
    const nlohmann::json& panel = BuiltinObject("SongDetailPanel");
    const float unit = TransformVector(panel, "m_LocalScale", {1, 1, 1})[0] * detail.height / 2;
    auto place = [&](const char* name) {
        const std::array<float, 3> at = TransformVector(ChildObject(panel, name), "m_LocalPosition", {0, 0, 0});
        return std::array<int, 2>{static_cast<int>(detail.width / 2 + at[0] * unit), static_cast<int>(detail.height / 2 - at[1] * unit)};
    };
    for (const char* name : {"SongDetailPlayButton", "SongDetailBackButton"})
    {
        const std::array<int, 2> centre = place(name);
        EXPECT_GT(CountNear(detail, centre[0] - 85, centre[1] - 20, centre[0] - 50, centre[1] + 20, Tint(ChildObject(panel, name)), 10),
                  1200)
            << name;
    }
    const std::array<int, 2> iconCentre = place("SongDetailIcon");
    const nlohmann::json& detailIcon = ChildObject(panel, "SongDetailIcon");
    ExpectSpriteShown(detail, {static_cast<float>(iconCentre[0]), static_cast<float>(iconCentre[1])},
                      TransformVector(detailIcon, "m_LocalScale", {1, 1, 1})[0] * unit, detailIcon, icons[0], "the detail's icon");
    const std::array<int, 2> title = place("SongDetailTitle");
    int letters = 0;
    for (int y = title[1] - 12; y < title[1] + 12; ++y)
        for (int x = title[0] - 80; x < title[0] + 80; ++x)
            letters += Near(detail.PixelAt(x, y), {255, 255, 255}, 40);
    EXPECT_GT(letters, 150) << "the song's title";
}

namespace
{
// Whether a pixel has a material's colour at any brightness: the stage's lights scale the dancers'
// flat colours, so the channels are compared as fractions of the brightest one.
bool HasHueOf(const uint8_t* pixel, const std::array<float, 4>& colour)
{
    const float brightest = std::max({pixel[0], pixel[1], pixel[2]}) / 255.0f;
    const float own = std::max({colour[0], colour[1], colour[2]});
    if (brightest < 0.15f)
        return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] / 255.0f / brightest - colour[c] / own) > 0.08f)
            return false;
    return true;
}

// The _Color of every material of the named bundles.
std::vector<std::array<float, 4>> MaterialColours(const std::vector<std::string>& bundles)
{
    std::vector<std::array<float, 4>> colours;
    for (const nlohmann::json& bundle : GameDescription()["bundles"])
        if (std::find(bundles.begin(), bundles.end(), bundle.value("name", "")) != bundles.end())
            for (const nlohmann::json& asset : bundle["assets"])
                if (asset.value("class", "") == "Material")
                    colours.push_back(asset["properties"]["_Color"].get<std::array<float, 4>>());
    return colours;
}

struct Limbs
{
    std::vector<bool> arm, legs;
    int armCount = 0, legCount = 0;
    bool legsApart = false;
};

// One dancer's screen-left arm and legs on a frame, found about where its rest skeleton puts them:
// the bare arm (the body's colour) off the trunk and the head within the arm's reach of the
// shoulder, and the legs (the worn legs' colours) below the hips; the legs stand apart when some
// row between the ankles and the knees has a gap in the middle with a leg on each side.
Limbs FindLimbs(const RgbaImage& shot, const std::string& spawn)
{
    const std::vector<std::array<float, 4>> skin = MaterialColours({"body0", "body1"});
    const std::vector<std::array<float, 4>> worn = MaterialColours({"legs-m01_trousers", "legs-f01_skirt"});
    auto any = [](const uint8_t* pixel, const std::vector<std::array<float, 4>>& colours) {
        return std::any_of(colours.begin(), colours.end(), [pixel](const std::array<float, 4>& c) { return HasHueOf(pixel, c); });
    };
    auto at = [&](const std::array<float, 3>& place) { return OnSpawn(spawn, place, shot); };
    const std::array<float, 2> feet = at({0, 0, 0});
    const float unit = feet[1] - at({0, 1, 0})[1];
    const std::array<float, 3> shoulder3 = BodyPlace("Bip L UpperArm"), hand3 = BodyPlace("Bip L Hand");
    const std::array<float, 2> shoulder = {feet[0] - std::abs(at(shoulder3)[0] - feet[0]), at(shoulder3)[1]};
    const float reach = (std::hypot(shoulder3[0] - hand3[0], shoulder3[1] - hand3[1]) + 0.15f) * unit;
    const std::array<float, 2> head = at(BodyPlace("Head"));
    const float trunk = 0.22f * unit, headRadius = 0.27f * unit;
    Limbs limbs;
    limbs.arm.assign(shot.width * shot.height, false);
    limbs.legs.assign(shot.width * shot.height, false);
    for (int y = std::max(0, static_cast<int>(shoulder[1] - reach)); y < std::min<float>(shot.height, shoulder[1] + reach); ++y)
        for (int x = std::max(0, static_cast<int>(shoulder[0] - reach)); x < feet[0] - trunk; ++x)
            if (std::hypot(x - shoulder[0], y - shoulder[1]) <= reach && std::hypot(x - head[0], y - head[1]) > headRadius &&
                any(shot.PixelAt(x, y), skin))
            {
                limbs.arm[y * shot.width + x] = true;
                ++limbs.armCount;
            }
    const int hips = static_cast<int>(at(BodyPlace("Bip L Thigh"))[1]);
    for (int y = hips; y < std::min<int>(shot.height, feet[1] + 2); ++y)
        for (int x = static_cast<int>(feet[0] - 0.5f * unit); x < feet[0]; ++x)
            if (any(shot.PixelAt(x, y), worn))
            {
                limbs.legs[y * shot.width + x] = true;
                ++limbs.legCount;
            }
    const int middle = static_cast<int>(feet[0]), side = static_cast<int>(0.3f * unit);
    for (int y = static_cast<int>(at({0, 0.5f, 0})[1]); y < at({0, 0.18f, 0})[1]; ++y)
    {
        bool left = false, right = false;
        for (int x = middle - side; x < middle - 1; ++x)
            left = left || any(shot.PixelAt(x, y), worn);
        for (int x = middle + 2; x < middle + side; ++x)
            right = right || any(shot.PixelAt(x, y), worn);
        limbs.legsApart = limbs.legsApart || (left && right && !any(shot.PixelAt(middle, y), worn) &&
                                              !any(shot.PixelAt(middle + 1, y), worn));
    }
    return limbs;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}
}  // namespace

// The dancers' limbs on the stage, in the picture of the middle of the song and four frames
// (0.13 s) later: each dancer shows a bare arm within reach of its shoulder and two legs apart
// below its hips, and both arm and legs move between the two frames.
TEST_F(GameRoadRunTest, EachDancersArmAndLegsShowWhereItsBonesStandAndMoveWithTheDance)
{
    std::string folder;
    const RoadRun run = PlayRoad("a", folder);
    ASSERT_EQ(0, run.status) << run.output;
    RgbaImage frames[2];
    ASSERT_TRUE(ReadPng(folder + "/stage.png", frames[0])) << "stage.png";
    ASSERT_TRUE(ReadPng(folder + "/stage-later.png", frames[1])) << "stage-later.png";
    for (const char* spawn : {"Spawn0", "Spawn1"})
    {
        const Limbs limbs[2] = {FindLimbs(frames[0], spawn), FindLimbs(frames[1], spawn)};
        for (int f = 0; f < 2; ++f)
        {
            EXPECT_GT(limbs[f].armCount, 20) << spawn << ", frame " << f << ": the bare arm by the shoulder";
            EXPECT_GT(limbs[f].legCount, 100) << spawn << ", frame " << f << ": a leg below the hips";
        }
        EXPECT_TRUE(limbs[0].legsApart || limbs[1].legsApart) << spawn << ": two legs, not one block";
        EXPECT_GT(Differing(limbs[0].arm, limbs[1].arm), std::max(limbs[0].armCount, limbs[1].armCount) / 3)
            << spawn << ": the arm moved";
        EXPECT_GT(Differing(limbs[0].legs, limbs[1].legs), std::max(limbs[0].legCount, limbs[1].legCount) / 8)
            << spawn << ": the leg moved";
    }
}
