// Polygon paths filled from a sprite's outline.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Tests/TextureFixture.h"

namespace
{
// Supplies a sprite whose outline is known in advance, so that paths generated from it can be
// checked by their extent.
class Polygon2DSpriteTest : public TextureTest
{
protected:
    // 64 x 64 at 100 pixels a unit, opaque in the middle 32 x 32, pivot in the centre.
    Sprite* MakeSquareSprite()
    {
        Texture2D* texture = MakeTexture(64, 64, kTexFormatRGBA32);
        ImageView view;
        // GoogleTest's ASSERT macros only compile in functions that return void, so this helper
        // has to use EXPECT.
        EXPECT_TRUE(texture->GetImageView(view, 0, 0));
        view.Clear(0, 0, 0, 0, 15);
        // Byte 3 of each RGBA32 pixel is its alpha, so this makes the middle square opaque and
        // leaves its colour black.
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                view.GetRow(y)[x * 4 + 3] = 255;
        Sprite* sprite = Create<Sprite>();
        sprite->Create(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100, 0, 0);
        return sprite;
    }

    // The first point seeds both corners, so the path must not be empty.
    static void Bounds(const Polygon2D::Path& path, Vector2f& low, Vector2f& high)
    {
        low = high = path[0];
        for (const Vector2f& p : path)
        {
            low = Vector2f(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vector2f(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
};

TEST_F(Polygon2DSpriteTest, TheOutlineReplacesEveryPathAndTakesTheOffset)
{
    Sprite* sprite = MakeSquareSprite();
    Polygon2D polygon;
    // Three paths exist beforehand, so the count of 1 below shows that they are replaced and not
    // added to.
    polygon.SetPathCount(3);
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 1.0f, 0, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    Vector2f low, high;
    Bounds(polygon.GetPath(0), low, high);
    // The square reaches 16 pixels from the pivot, which is 0.16 units at 100 pixels a unit. The
    // tolerance is slightly more than one pixel.
    EXPECT_NEAR(-0.16f, low.x, 0.011f);
    EXPECT_NEAR(0.16f, high.y, 0.011f);

    Polygon2D moved;
    moved.GenerateFromSprite(sprite, Vector2f(1.0f, -2.0f), 1.0f, 0, true);
    ASSERT_EQ(1, moved.GetPathCount());
    ASSERT_EQ(polygon.GetPath(0).size(), moved.GetPath(0).size());
    // The same sprite yields its points in the same order, so they can be compared one by one.
    for (size_t i = 0; i < moved.GetPath(0).size(); ++i)
    {
        EXPECT_FLOAT_EQ(polygon.GetPath(0)[i].x + 1.0f, moved.GetPath(0)[i].x);
        EXPECT_FLOAT_EQ(polygon.GetPath(0)[i].y - 2.0f, moved.GetPath(0)[i].y);
    }

    // A null sprite is no error, but it still discards the path from the call before.
    moved.GenerateFromSprite(nullptr, Vector2f(0, 0), 1.0f, 0, true);
    EXPECT_EQ(0, moved.GetPathCount());
}
}  // namespace
