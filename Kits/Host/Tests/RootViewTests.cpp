// The views over the rendering view: the splash image stretched over the picture and the
// activity indicator's twelve spokes, their look by style, their turn by the clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Kits/Host/RootView.h"

namespace
{
RgbaImage Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, a});
    return image;
}

// A 40 x 50 point view at scale 2 on blue, the indicator at its centre shown at time 0.
class RootViewIndicatorTest : public testing::Test
{
protected:
    RgbaImage Draw(int style, double time)
    {
        RootView view;
        view.SetScale(2.0f);
        view.SetBounds(40.0f, 50.0f);
        view.ShowActivityIndicator(style, 20.0f, 25.0f);
        view.SetTime(time);
        RgbaImage picture = Filled(80, 100, 0, 0, 200);
        view.Composite(picture);
        return picture;
    }
    // The pixel at `radius` points from the centre along spoke `spoke` (clockwise from twelve).
    static const uint8_t* OnSpoke(const RgbaImage& picture, int spoke, float radius)
    {
        const float angle = spoke * 6.2831853f / 12.0f;
        const int x = static_cast<int>(40.0f + std::sin(angle) * radius * 2.0f);
        const int y = static_cast<int>(50.0f - std::cos(angle) * radius * 2.0f);
        return picture.PixelAt(x, y);
    }
};
}  // namespace

TEST(RootViewTest, TheImageIsStretchedOverThePictureAndItsAlphaBlends)
{
    RootView view;
    RgbaImage image = Filled(2, 2, 0, 0, 0);
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i)
        std::copy(colours[i], colours[i] + 4, &image.pixels[size_t(i) * 4]);
    view.SetImage(image);
    ASSERT_TRUE(view.HasImage());
    RgbaImage picture = Filled(4, 6, 10, 20, 30);
    view.Composite(picture);
    // Each image pixel covers a 2 x 3 block; the transparent one leaves the picture as it was.
    const struct
    {
        int x, y;
        uint8_t r, g, b;
    } cases[] = {{0, 0, 255, 0, 0}, {1, 2, 255, 0, 0}, {3, 0, 0, 255, 0}, {0, 5, 0, 0, 255}, {3, 5, 10, 20, 30}, {2, 3, 10, 20, 30}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const uint8_t* pixel = picture.PixelAt(c.x, c.y);
        EXPECT_EQ(c.r, pixel[0]);
        EXPECT_EQ(c.g, pixel[1]);
        EXPECT_EQ(c.b, pixel[2]);
        EXPECT_EQ(255, pixel[3]);
    }
    view.SetImage(RgbaImage());
    EXPECT_FALSE(view.HasImage());
    RgbaImage untouched = Filled(4, 6, 10, 20, 30);
    view.Composite(untouched);
    EXPECT_EQ(Filled(4, 6, 10, 20, 30).pixels, untouched.pixels);
}

TEST(RootViewTest, DrawingOverBlackGivesTheBoundsInPixels)
{
    RootView view;
    view.SetScale(2.0f);
    view.SetBounds(12.0f, 7.5f);
    RgbaImage picture = view.DrawOverBlack();
    ASSERT_EQ(24, picture.width);
    ASSERT_EQ(15, picture.height);
    EXPECT_EQ(Filled(24, 15, 0, 0, 0).pixels, picture.pixels);
    // The same image over it, whatever its own size.
    view.SetImage(Filled(3, 3, 90, 80, 70));
    picture = view.DrawOverBlack();
    EXPECT_EQ(Filled(24, 15, 90, 80, 70).pixels, picture.pixels);
}

TEST_F(RootViewIndicatorTest, EachStyleHasItsColourAndSize)
{
    const struct
    {
        const char* name;
        int style;
        uint8_t grey;
        // Whether a spoke reaches 14 points out (the large indicator's do, the small ones' end at 9).
        bool large;
    } cases[] = {{"large white", 0, 255, true}, {"white", 1, 255, false}, {"grey", 2, 128, false}, {"another style", 7, 255, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RgbaImage picture = Draw(c.style, 0.0);
        // The leading spoke at twelve o'clock is opaque in the middle of its length.
        const uint8_t* leading = OnSpoke(picture, 0, c.large ? 13.0f : 7.0f);
        EXPECT_NEAR(c.grey, leading[0], 2);
        EXPECT_NEAR(c.grey, leading[1], 2);
        EXPECT_NEAR(c.grey, leading[2], 2);
        // The middle and everything beyond the spokes keep the view's colour.
        const uint8_t* centre = picture.PixelAt(40, 50);
        EXPECT_EQ(0, centre[0]);
        EXPECT_EQ(200, centre[2]);
        EXPECT_EQ(0, OnSpoke(picture, 0, 21.0f)[0]);
        EXPECT_EQ(c.large, OnSpoke(picture, 0, 14.0f)[0] > 64);
    }
}

TEST_F(RootViewIndicatorTest, TheLeadingSpokeStepsClockwiseAndTurnsOnceASecond)
{
    const RgbaImage start = Draw(0, 0.0);
    // Every spoke is drawn, the one behind the leader fainter than the leader.
    for (int spoke = 0; spoke < 12; ++spoke)
        EXPECT_GT(OnSpoke(start, spoke, 13.0f)[0], 0) << "spoke " << spoke;
    EXPECT_GT(OnSpoke(start, 0, 13.0f)[0], OnSpoke(start, 11, 13.0f)[0]);
    EXPECT_GT(OnSpoke(start, 11, 13.0f)[0], OnSpoke(start, 1, 13.0f)[0]);

    // A twelfth of a second on, the spoke at one o'clock leads.
    const RgbaImage next = Draw(0, 1.0 / 12.0 + 0.001);
    EXPECT_NEAR(255, OnSpoke(next, 1, 13.0f)[0], 2);
    EXPECT_GT(OnSpoke(next, 1, 13.0f)[0], OnSpoke(next, 0, 13.0f)[0]);
    EXPECT_NE(start.pixels, next.pixels);
    // A whole turn later the picture is the same.
    EXPECT_EQ(start.pixels, Draw(0, 1.0).pixels);
    // Moving it keeps its turn.
    RootView moved;
    moved.SetScale(2.0f);
    moved.ShowActivityIndicator(0, 0.0f, 0.0f);
    moved.SetTime(1.0 / 12.0 + 0.001);
    moved.SetActivityIndicatorCentre(20.0f, 25.0f);
    RgbaImage picture = Filled(80, 100, 0, 0, 200);
    moved.Composite(picture);
    EXPECT_EQ(next.pixels, picture.pixels);
    EXPECT_EQ(next.pixels, Draw(0, 2.0 + 1.0 / 12.0 + 0.001).pixels);
}

TEST_F(RootViewIndicatorTest, AHiddenIndicatorDrawsNothing)
{
    RootView view;
    view.SetScale(2.0f);
    view.ShowActivityIndicator(0, 20.0f, 25.0f);
    EXPECT_TRUE(view.IsActivityIndicatorShown());
    EXPECT_EQ(0, view.GetActivityIndicatorStyle());
    view.HideActivityIndicator();
    EXPECT_FALSE(view.IsActivityIndicatorShown());
    RgbaImage picture = Filled(80, 100, 0, 0, 200);
    view.Composite(picture);
    EXPECT_EQ(Filled(80, 100, 0, 0, 200).pixels, picture.pixels);
}
