// The Options screen's character carousel and venue box in whole player runs of the built sample's
// scenario (Content/Sample/Scenarios/Options.jsonl): a flick to the left across the cards, then a
// drag to the left in the venue box, past the venue picture's right edge. Expected cards, pixels and
// lines come from the description (Content/Sample/Sample.json: the scale root's height, the
// carousel's clip and cards, the venue's markers, camera, picture and its image file) and the
// scenario's touches.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Options/OptionsRun.h"

namespace
{
using nlohmann::json;

// The backdrop changes only down the screen: its colour in a row, read at the screen's left edge.
Rgb BackdropAt(const RgbaImage& frame, float y) { return At(frame, 4.0f, y); }

// The nearest of the positions to a point; the first of equal distances.
int Nearest(const std::vector<float>& positions, float point)
{
    int best = 0;
    for (int i = 1; i < int(positions.size()); ++i)
        if (std::fabs(positions[i] - point) < std::fabs(positions[best] - point))
            best = i;
    return best;
}

// The image file of a texture asset of the Options level, by its id.
RgbaImage TextureImage(const json& description, const std::string& id)
{
    const std::string sampleFolder = std::string(ORVUN_SAMPLE_DESCRIPTION).substr(
        0, std::string(ORVUN_SAMPLE_DESCRIPTION).rfind('/') + 1);
    for (const json& level : description["levels"])
        for (const json& asset : level.value("assets", json::array()))
            if (asset.value("id", "") == id)
            {
                RgbaImage image;
                if (!ReadPng(sampleFolder + asset["image"].get<std::string>(), image))
                    throw std::runtime_error("cannot read the image of " + id);
                return image;
            }
    throw std::runtime_error("the description has no texture " + id);
}

// The venue as the description places it, in units of its scale root, which match the UI root's.
struct Venue
{
    float left, right, top, bottom;   // the viewport's markers
    float camX, camY;                 // the camera's start
    float picLeft, picRight, picTop, picBottom;
    RgbaImage picture;
    Rgb clear;
};

Venue VenueOf(const json& description, const json& objects)
{
    Venue venue;
    const json& topLeft = Object(objects, "Venue Top Left");
    const json& bottomRight = Object(objects, "Venue Bottom Right");
    venue.left = X(topLeft);
    venue.top = Y(topLeft);
    venue.right = X(bottomRight);
    venue.bottom = Y(bottomRight);
    const json& camera = Object(objects, "Venue Camera");
    venue.camX = X(camera);
    venue.camY = Y(camera);
    venue.clear = Bytes(ComponentFields(camera, "m_BackGroundColor")["m_BackGroundColor"]);
    const json& picture = Object(objects, "Venue Picture");
    const float halfW = Field(picture, "m_LocalScale", 0, 1.0f) * 0.5f, halfH = ScaleY(picture) * 0.5f;
    venue.picLeft = X(picture) - halfW;
    venue.picRight = X(picture) + halfW;
    venue.picBottom = Y(picture) - halfH;
    venue.picTop = Y(picture) + halfH;
    venue.picture = TextureImage(description, ComponentFields(picture, "pictureTexture")["pictureTexture"]["ref"]);
    return venue;
}

// Probes a grid over the viewport, 3 pixels in from its edges: with the camera at (camX, camY) each
// probe shows the picture's texel under it, or the camera's clear colour off the picture. Probes
// within 3 pixels of a change between texels of different colour, or of the picture's edge, are
// left out. Returns how many probed the clear colour.
int ExpectVenueShows(const RgbaImage& frame, const Screen& screen, const Venue& venue, float camX, float camY,
                     const std::string& when)
{
    const float margin = 3.0f / screen.pixelsPerUnit;
    const float midX = (venue.left + venue.right) * 0.5f, midY = (venue.top + venue.bottom) * 0.5f;
    const float texelW = (venue.picRight - venue.picLeft) / venue.picture.width;
    const float texelH = (venue.picTop - venue.picBottom) / venue.picture.height;
    auto colourAt = [&](float wx, float wy, bool& outside) {
        outside = wx < venue.picLeft || wx >= venue.picRight || wy < venue.picBottom || wy >= venue.picTop;
        if (outside)
            return venue.clear;
        const int tx = std::min(venue.picture.width - 1, int((wx - venue.picLeft) / texelW));
        const int ty = std::min(venue.picture.height - 1, int((venue.picTop - wy) / texelH));
        return PixelAt(venue.picture, tx, ty);
    };
    int probed = 0, cleared = 0, wrong = 0;
    std::string first;
    for (float u = venue.left + margin; u <= venue.right - margin; u += 2.0f)
        for (float v = venue.bottom + margin; v <= venue.top - margin; v += 2.0f)
        {
            const float wx = camX + u - midX, wy = camY + v - midY;
            bool outside = false;
            const Rgb expected = colourAt(wx, wy, outside);
            bool steady = true;
            for (float dx : {-margin, margin})
                for (float dy : {-margin, margin})
                {
                    bool beside = false;
                    steady = steady && Near(colourAt(wx + dx, wy + dy, beside), expected, 0) && beside == outside;
                }
            if (!steady)
                continue;
            ++probed;
            cleared += outside ? 1 : 0;
            const Rgb shown = At(frame, screen.PixelX(u), screen.PixelY(v));
            if (!Near(shown, expected, 4) && wrong++ == 0)
                first = "at " + std::to_string(u) + ", " + std::to_string(v) + ": " + Show(shown) + " for " +
                        Show(expected);
        }
    EXPECT_GT(probed, 300) << when;
    EXPECT_EQ(0, wrong) << when << ", first " << first;
    return cleared;
}
}  // namespace

// Released, the flick's momentum names the card whose centre lies nearest the pick point, 0.1 x the
// coast strength times the momentum behind the clip's centre: a card to the right of the one nearest
// the centre at the release. The snap glides that card to the centre and the screen logs it.
TEST(OptionsRunTest, TheCarouselsFlickCentresTheCardItsCoastWouldCarryThere)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const Screen screen = ScreenFor(objects, 640, 1136);
    const json& carousel = Object(objects, "Carousel");
    const json& clip = ComponentFields(carousel, "panelClipRect")["panelClipRect"];
    const float centreX = X(carousel) + clip[0].get<float>(), centreY = Y(carousel) + clip[1].get<float>();
    const float coastStrength = ComponentFields(carousel, "axisFactor").value("coastStrength", 35.0f);
    const json& row = Object(objects, "Cards");
    std::vector<float> cards;
    std::vector<Rgb> tints;
    for (const json& card : row["children"])
    {
        cards.push_back(X(row) + X(card));
        tints.push_back(Bytes(ComponentFields(card, "tint")["tint"]));
    }
    ASSERT_EQ(5u, cards.size());
    const float cardWidth = Field(row["children"][0], "m_LocalScale", 0, 1.0f);

    const int release = ReleaseIn(objects, centreX, centreY, clip[2].get<float>() * 0.5f, clip[3].get<float>() * 0.5f);
    ASSERT_GT(release, 0) << "the scenario flicks on the carousel";
    const TrackedDrag flick = TrackDrag(Scenario(), release, 'x', coastStrength);
    // The start-up snap centres the card nearest the clip's centre; the flick's drag moves them all.
    const int startCard = Nearest(cards, clip[0].get<float>());
    std::vector<float> atRelease;
    for (float x : cards)
        atRelease.push_back(x - cards[startCard] + flick.drag / screen.pixelsPerUnit);
    const float pick = -float(flick.momentum) / screen.pixelsPerUnit * coastStrength * 0.1f;
    const int picked = Nearest(atRelease, pick);
    EXPECT_LT(flick.drag, 0.0f) << "a flick to the left";
    EXPECT_GT(picked, Nearest(atRelease, 0.0f)) << "the coast carries a card from the right into the centre";

    const int shot = release + 35;
    const PlayerRunResult run = RunOptions(MakeTemporaryFolder() + "/home", ORVUN_OPTIONS_SCENARIO, shot + 1, shot);
    const std::string line = "Sample: card " + std::to_string(picked + 1);
    EXPECT_EQ(1u, Count(run.output, "Sample: card " + std::to_string(startCard + 1))) << "the start-up card";
    EXPECT_EQ(1u, Count(run.output, line)) << run.output;
    EXPECT_EQ(2u, Count(run.output, "Sample: card ")) << run.output;

    // The picked card's pixels in the clip's centre column and just inside its edges; just outside
    // them the backdrop in the gap to its neighbours, whose centres show their own tints.
    const float y = screen.PixelY(centreY);
    const float middle = screen.PixelX(centreX);
    const Rgb centre = At(run.frame, middle, y);
    EXPECT_TRUE(Near(centre, tints[picked], 3)) << "centre column: " << Show(centre);
    const float half = cardWidth * 0.5f * screen.pixelsPerUnit;
    for (float side : {-1.0f, 1.0f})
    {
        const Rgb inside = At(run.frame, middle + side * (half - 2.0f), y);
        const Rgb outside = At(run.frame, middle + side * (half + 2.0f), y);
        EXPECT_TRUE(Near(inside, tints[picked], 3)) << "inside its edge " << side << ": " << Show(inside);
        EXPECT_TRUE(Near(outside, BackdropAt(run.frame, y), 3)) << "beyond its edge " << side << ": " << Show(outside);
        const int neighbour = picked + int(side);
        if (neighbour < 0 || neighbour >= int(cards.size()))
            continue;
        const float at = middle + (cards[neighbour] - cards[picked]) * screen.pixelsPerUnit;
        EXPECT_TRUE(Near(At(run.frame, at, y), tints[neighbour], 3))
            << "card " << neighbour + 1 << ": " << Show(At(run.frame, at, y));
    }
}

// Held after the drag, the camera stands the drag's pixels times the root's units per pixel to the
// right of its start, so the picture shows shifted left and, past its right edge, the camera's clear
// colour. Released, the camera springs back until the view's right edge is the picture's.
TEST(OptionsRunTest, TheVenueBoxShowsThePictureShiftedByThePanAndSpringsBackInside)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const Screen screen = ScreenFor(objects, 640, 1136);
    const Venue venue = VenueOf(description, objects);
    const int release = ReleaseOn(objects, "Venue Frame");
    ASSERT_GT(release, 0) << "the scenario drags in the venue box";
    const TrackedDrag drag = TrackDrag(Scenario(), release, 'x', 35.0f);
    ASSERT_LT(drag.lastMoveFrame, release - 1) << "the finger rests before it lifts";

    const int settled = release + 60;
    const PlayerRunResult run =
        RunOptions(MakeTemporaryFolder() + "/home", ORVUN_OPTIONS_SCENARIO, settled + 1, {release - 1, settled});
    ASSERT_EQ(2u, run.frames.size());
    const float held = venue.camX - drag.drag / screen.pixelsPerUnit;
    const float halfView = (venue.right - venue.left) * 0.5f;
    EXPECT_GT(held + halfView, venue.picRight + 10.0f) << "the drag takes the view past the picture's edge";
    EXPECT_GT(ExpectVenueShows(run.frames[0], screen, venue, held, venue.camY, "held"), 20)
        << "the clear colour beyond the picture";
    const float inside = std::min(held, venue.picRight - halfView);
    EXPECT_EQ(0, ExpectVenueShows(run.frames[1], screen, venue, inside, venue.camY, "sprung back"));
}
