// The sample's Options screen in whole player runs of the built sample: its scenario
// (Content/Sample/Scenarios/Options.jsonl) taps "Options" in the menu, taps the name field, types
// into the on-screen keyboard, drags the song list up and lets it coast. Every expected pixel is
// worked out here from the description (Content/Sample/Sample.json) and the scenario: the scale
// root's height, the objects' positions and scales, the block typeface's glyph rectangles, the
// scroll panel's clip and coast strength.

#include <cmath>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Options/OptionsRun.h"

namespace
{
using nlohmann::json;

const int kShotFrame = 240;

// The songs' rows and bar from the description, and where they are after the content moved up by
// shift units.
struct SongList
{
    float songsY, listY, step, rowHeight, clipHalf, featherY;
    int rows;
    std::vector<Rgb> tints;
    float barX, barY, trackLength;
    Rgb trackTint, thumbTint;
};

SongList SongsOf(const json& objects)
{
    SongList list;
    const json& songs = Object(objects, "Songs");
    const json& grid = Object(objects, "List");
    list.songsY = Y(songs);
    list.listY = Y(grid);
    list.step = ComponentFields(grid, "stepY")["stepY"].get<float>();
    list.clipHalf = ComponentFields(songs, "panelClipRect")["panelClipRect"][3].get<float>() * 0.5f;
    list.featherY = ComponentFields(songs, "panelClipFeather")["panelClipFeather"][1].get<float>();
    list.rows = int(grid["children"].size());
    list.rowHeight = ScaleY(grid["children"][0]);
    for (const json& row : grid["children"])
        list.tints.push_back(Bytes(ComponentFields(row, "tint")["tint"]));
    const json& bar = Object(objects, "SongBar");
    list.barX = X(Object(objects, "Panel")) + X(bar);
    list.barY = Y(Object(objects, "Panel")) + Y(bar);
    list.trackLength = ScaleY(Object(bar["children"], "Track"));
    list.trackTint = Bytes(ComponentFields(Object(bar["children"], "Track"), "tint")["tint"]);
    list.thumbTint = Bytes(ComponentFields(Object(bar["children"], "Thumb"), "tint")["tint"]);
    return list;
}

// The backdrop changes only down the screen: its colour in a row, read at the screen's left edge.
Rgb BackdropAt(const RgbaImage& frame, float y) { return At(frame, 4.0f, y); }

// Each row edge well inside the window's fully drawn part: one and a half pixels inside it the
// row's tint, as far outside it the backdrop; and every row centre there its tint.
void ExpectRowsShifted(const RgbaImage& frame, const Screen& screen, const SongList& list, float shift)
{
    const float low = screen.PixelY(list.songsY - list.clipHalf + list.featherY) + 3.0f;
    const float high = screen.PixelY(list.songsY + list.clipHalf - list.featherY) - 3.0f;
    const float x = screen.PixelX(0.0f);
    int probed = 0;
    for (int i = 0; i < list.rows; ++i)
    {
        const float centre = list.songsY + list.listY - list.step * i + shift;
        const float top = screen.PixelY(centre + list.rowHeight * 0.5f);
        const float bottom = screen.PixelY(centre - list.rowHeight * 0.5f);
        const std::string row = "row " + std::to_string(i);
        const float middle = screen.PixelY(centre);
        if (middle > low && middle < high)
        {
            EXPECT_TRUE(Near(At(frame, x, middle), list.tints[i], 3)) << row << " centre: " << Show(At(frame, x, middle));
            ++probed;
        }
        for (float edge : {top, bottom})
        {
            const float inward = edge == top ? -1.5f : 1.5f;
            if (edge - 2.0f < low || edge + 2.0f > high)
                continue;
            EXPECT_TRUE(Near(At(frame, x, edge + inward), list.tints[i], 3))
                << row << " inside its edge at " << edge << ": " << Show(At(frame, x, edge + inward));
            EXPECT_TRUE(Near(At(frame, x, edge - inward), BackdropAt(frame, edge - inward), 3))
                << row << " outside its edge at " << edge << ": " << Show(At(frame, x, edge - inward));
            probed += 2;
        }
    }
    EXPECT_GE(probed, 8);
}

// The bar's value and thumb size from the content's bounds, widened by the feather, and the clip's
// centre, which moved down by the shift: the thumb's centre in units.
float ThumbCentre(const SongList& list, float shift, float& length)
{
    const float top = list.listY + list.rowHeight * 0.5f + list.featherY;
    const float bottom = list.listY - list.step * (list.rows - 1) - list.rowHeight * 0.5f - list.featherY;
    const float clipY = -shift;
    const float h = top - bottom;
    const float before = std::min(1.0f, std::max(0.0f, (clipY - list.clipHalf - bottom) / h));
    const float after = std::min(1.0f, std::max(0.0f, (top - list.clipHalf - clipY) / h));
    const float sum = before + after;
    const float value = 1.0f - before / sum;
    length = list.trackLength * (1.0f - sum);
    return list.barY - (list.trackLength - length) * value - length * 0.5f;
}

void ExpectThumbAt(const RgbaImage& frame, const Screen& screen, const SongList& list, float shift)
{
    float length = 0.0f;
    const float centre = ThumbCentre(list, shift, length);
    const float x = screen.PixelX(list.barX);
    const Rgb thumb = At(frame, x, screen.PixelY(centre));
    EXPECT_TRUE(Near(thumb, list.thumbTint, 3)) << "thumb centre at " << centre << ": " << Show(thumb);
    for (float edge : {centre + length * 0.5f + 3.0f, centre - length * 0.5f - 3.0f})
        if (edge < list.barY - 2.0f && edge > list.barY - list.trackLength + 2.0f)
        {
            const Rgb track = At(frame, x, screen.PixelY(edge));
            EXPECT_TRUE(Near(track, list.trackTint, 3)) << "track beside the thumb at " << edge << ": " << Show(track);
        }
}

// The drag and the coast after it, in pixels up the screen: released, the coast covers 0.06 / 0.009
// of the momentum.
float DragAndCoast(const std::vector<json>& events, float coastStrength, float& drag)
{
    const TrackedDrag tracked = TrackDrag(events, kShotFrame, 'y', coastStrength);
    drag = tracked.drag;
    return tracked.drag + float(tracked.momentum * 0.06 / 0.009);
}
}  // namespace

// The first run types the name: the field's limit of 12 keeps "Dancer Numbe", submitted once. A
// second run with the same home only opens the screen: the field shows that name, its glyphs (solid
// blocks) in the field's active colour and its space the field's box.
TEST(OptionsRunTest, TheNameIsSubmittedOnceCutToTheLimitAndShownAgainInTheNextRun)
{
    const std::string home = MakeTemporaryFolder() + "/home";
    const PlayerRunResult first = RunOptions(home, ORVUN_OPTIONS_SCENARIO, 250, kShotFrame);
    EXPECT_EQ(1u, Count(first.output, "Sample: name 'Dancer Numbe'")) << first.output;
    EXPECT_EQ(1u, Count(first.output, "Sample: name '")) << first.output;

    std::vector<json> openOnly;
    for (const json& event : Scenario())
        if (event.contains("touch") && event["frame"].get<int>() < 80)
            openOnly.push_back(event);
    ASSERT_EQ(2u, openOnly.size()) << "the scenario taps Options first";
    const std::string path = MakeTemporaryFolder() + "/open.jsonl";
    WriteScenario(path, openOnly);
    const PlayerRunResult second = RunOptions(home, path, 130, 120);
    EXPECT_EQ(0u, Count(second.output, "Sample: name '")) << second.output;

    const json description = Description();
    const json& objects = OptionsObjects(description);
    const Screen screen = ScreenOf(objects, second.frame);
    const json& name = Object(objects, "Name");
    const json& label = Object(name["children"], "Label");
    const json& box = Object(name["children"], "Box");
    const json& glyphs = ComponentFields(Object(objects, "Fonts"), "glyphData")["glyphData"];
    const float fontSize = glyphs["fontSize"].get<float>();
    const json& glyph = glyphs["glyphs"][int('D') - 32];
    ASSERT_EQ(int('D'), glyph["code"].get<int>());
    const float unit = ScaleY(label) / fontSize;
    const float panelX = X(Object(objects, "Panel")), panelY = Y(Object(objects, "Panel"));
    // A left pivot: the line's top half a line above the label's y.
    const float penX = panelX + X(name) + X(label);
    const float lineTop = panelY + Y(name) + Y(label) + ScaleY(label) * 0.5f;
    const float glyphTop = lineTop - glyph["offsetY"].get<float>() * unit;
    const float glyphMiddle = glyphTop - glyph["height"].get<float>() * unit * 0.5f;
    const Rgb active = Bytes(ComponentFields(name, "activeColor")["activeColor"]);
    const Rgb boxTint = Bytes(ComponentFields(box, "tint")["tint"]);
    const std::string shown = "Dancer Numbe";
    for (size_t k = 0; k < shown.size(); ++k)
    {
        const float x0 = penX + (k * glyph["advance"].get<float>() + glyph["offsetX"].get<float>()) * unit;
        const float x1 = x0 + glyph["width"].get<float>() * unit;
        const Rgb centre = At(second.frame, screen.PixelX((x0 + x1) * 0.5f), screen.PixelY(glyphMiddle));
        const Rgb after = At(second.frame, screen.PixelX(x1) + 1.5f, screen.PixelY(glyphMiddle));
        const std::string what = std::string("glyph ") + std::to_string(k) + " '" + shown[k] + "'";
        EXPECT_TRUE(Near(centre, shown[k] == ' ' ? boxTint : active, 3)) << what << ": " << Show(centre);
        EXPECT_TRUE(Near(after, boxTint, 3)) << what << ", the gap after it: " << Show(after);
    }
    const float end = penX + (shown.size() * glyph["advance"].get<float>() + 4.0f) * unit;
    EXPECT_TRUE(Near(At(second.frame, screen.PixelX(end), screen.PixelY(glyphMiddle)), boxTint, 3))
        << "nothing after the name";
}

// After the drag and its coast the rows lie shifted up by both, each edge within a pixel, and the
// bar's thumb went down with them; the same drag begun on the backdrop below the list moves nothing.
TEST(OptionsRunTest, TheSongsMoveByTheDragAndItsCoastAndADragOnTheBackdropMovesNothing)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const SongList list = SongsOf(objects);
    // The scenario up to the shot: its later taps are on buttons.
    std::vector<json> events;
    for (const json& event : Scenario())
        if (event["frame"].get<int>() <= kShotFrame)
            events.push_back(event);
    const float coastStrength = ComponentFields(Object(objects, "Songs"), "coastStrength")["coastStrength"].get<float>();

    const PlayerRunResult dragged = RunOptions(MakeTemporaryFolder() + "/home", ORVUN_OPTIONS_SCENARIO, 250, kShotFrame);
    const Screen screen = ScreenOf(objects, dragged.frame);
    float drag = 0.0f;
    const float shift = DragAndCoast(events, coastStrength, drag) / screen.pixelsPerUnit;
    EXPECT_FLOAT_EQ(540.0f, drag) << "nine moves of 30 points after the first";
    EXPECT_GT(shift * screen.pixelsPerUnit - drag, 20.0f) << "a coast after the release";
    ExpectRowsShifted(dragged.frame, screen, list, shift);
    ExpectThumbAt(dragged.frame, screen, list, shift);

    // The drag begun below the list, on nothing but the backdrop.
    const float belowUnits = list.songsY - list.clipHalf - 15.0f;
    const float belowPoints = (screen.height - screen.PixelY(belowUnits)) / kPixelsPerPoint;
    std::vector<json> beside;
    int began = 0;
    for (json event : events)
    {
        if (event.contains("touch") && event["frame"].get<int>() >= 130)
        {
            const float y = event["touch"]["y"].get<float>();
            if (event["touch"]["phase"] == "began")
                began = int(y);
            event["touch"]["y"] = belowPoints + (y - began);
        }
        beside.push_back(event);
    }
    const std::string path = MakeTemporaryFolder() + "/backdrop.jsonl";
    WriteScenario(path, beside);
    const PlayerRunResult still = RunOptions(MakeTemporaryFolder() + "/home", path, 250, kShotFrame);
    ExpectRowsShifted(still.frame, screen, list, 0.0f);
    ExpectThumbAt(still.frame, screen, list, 0.0f);
}
