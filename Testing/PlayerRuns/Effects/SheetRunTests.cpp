// What a script author meets with cloth and moving bodies, in the player: SheetGame/Game.json,
// two 1.5 m sheets hanging from rails with two-way collision, a 0.3 m box thrown into one at
// 3 m/s and another carried 1 m through the other at 0.6 m/s by MovePosition, and a 0.75 m sheet
// falling onto a 0.3 m prop. Each box's script logs, after every fixed step, how deep the sheet's
// deepest vertex lies inside it and how many vertices lie behind it within its cross-section.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"

namespace
{
// The sheets' thickness in Game.json.
constexpr float kThickness = 0.02f;

struct SheetLine
{
    int step = 0;
    float depth = 0.0f;
    int behind = 0;
    float highest = 0.0f;
    float z = 0.0f;
};

// Each box's lines, by its name's first word.
std::map<std::string, std::vector<SheetLine>> ReadSheetLines(const std::string& tagged)
{
    std::map<std::string, std::vector<SheetLine>> boxes;
    std::istringstream in(tagged);
    for (std::string text; std::getline(in, text);)
    {
        // "Thrown Box", "Carried Box" or "Prop", then the step.
        char name[32] = {};
        SheetLine line;
        const size_t step = text.find(" step ");
        if (step == std::string::npos ||
            std::sscanf(text.c_str(), "sheet: %31s", name) != 1 ||
            std::sscanf(text.c_str() + step, " step %d depth %f behind %d highest %f z %f", &line.step, &line.depth,
                        &line.behind, &line.highest, &line.z) != 5)
            continue;
        boxes[name].push_back(line);
    }
    return boxes;
}
}  // namespace

TEST(SheetRunTest, HangingSheetsStopOrWrapMovingBoxesAndADrapeRestsOnItsProp)
{
    const std::string output = PlayFramesFor(ORVUN_SHEET_GAME_BUNDLE, 120, "sheet: ");
    std::map<std::string, std::vector<SheetLine>> boxes = ReadSheetLines(output);
    for (const char* name : {"Thrown", "Carried", "Prop"})
    {
        SCOPED_TRACE(name);
        const std::vector<SheetLine>& lines = boxes[name];
        ASSERT_GE(lines.size(), 150u) << output;
        SheetLine deepest, mostBehind;
        for (const SheetLine& line : lines)
        {
            deepest = line.depth > deepest.depth ? line : deepest;
            mostBehind = line.behind > mostBehind.behind ? line : mostBehind;
        }
        EXPECT_LE(deepest.depth, kThickness) << "step " << deepest.step << ": a vertex deeper in than the thickness";
        if (std::string(name) != "Prop")
        {
            EXPECT_EQ(0, mostBehind.behind) << "step " << mostBehind.step << ": the box went through the sheet";
        }
    }
    // The thrown box is stopped at the sheet hanging at z = 0, the carried one wrapped on its way.
    float farthest = -1e9f;
    for (const SheetLine& line : boxes["Thrown"])
        farthest = std::max(farthest, line.z);
    EXPECT_LT(farthest, 0.5f) << "the thrown box was not stopped";
    EXPECT_NEAR(0.6f, boxes["Carried"].back().z, 0.01f) << "the carried box ends its way";
    // The drape lies on the prop's top at 0.3, not sunk into it.
    EXPECT_NEAR(0.3f + kThickness, boxes["Prop"].back().highest, kThickness) << "the drape rests on its prop";
}
