/*
 * Exercises sprite creation from the texture's pixels to the stored object. The fixture paints an
 * opaque rectangle into a transparent texture; the tests then build full-rectangle or tight meshes
 * from it through Sprite::Create, or call GenerateSpriteShape directly for the bare outline.
 * Expected positions follow one rule: pixel distance from the pivot divided by pixels per unit.
 * The last test covers serialization and the release of users when a sprite is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteShape.h"
#include "Tests/TextureFixture.h"

namespace
{
class SpriteTest : public TextureTest
{
protected:
    // RGBA32, transparent but for the opaque rectangle [x0, x1) x [y0, y1).
    Texture2D* MakeSpriteTexture(int width, int height, int x0, int y0, int x1, int y1)
    {
        Texture2D* texture = MakeTexture(width, height, kTexFormatRGBA32);
        ImageView view;
        EXPECT_TRUE(texture->GetImageView(view, 0, 0));
        view.Clear(0, 0, 0, 0, 15);
        // Only the alpha byte, the fourth of each pixel, is written, so opaque pixels stay black.
        // An empty rectangle such as (0, 0, 0, 0) skips the loops and leaves the texture fully
        // transparent.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                view.GetRow(y)[x * 4 + 3] = 255;
        return texture;
    }

    static std::vector<std::vector<Vector2f>> Outline(Texture2D* texture, const Rectf& rect, float detail = 1.0f,
                                                      uint32_t extrude = 0)
    {
        std::vector<std::vector<Vector2f>> paths;
        const Vector2f centred(0, 0);
        // Only the paths are requested; the other outputs are null. The return value is dropped,
        // so a rectangle or texture that yields no outline shows up as an empty list.
        GenerateSpriteShape(texture, 100.0f, rect, centred, detail, 0, true, extrude, &paths, nullptr, nullptr,
                            nullptr);
        return paths;
    }
};

TEST_F(SpriteTest, QuadsFollowThePivot)
{
    Sprite* fresh = Create<Sprite>();
    EXPECT_EQ(100.0f, fresh->GetPixelsToUnits());
    EXPECT_TRUE(fresh->GetRenderData().vertices.empty());

    Texture2D* texture = MakeTexture(128, 64, kTexFormatRGBA32);
    Sprite* centred = Create<Sprite>();
    centred->Create(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kMeshTypeFullRect);
    // A pivot in the middle gives offset 0, and the 64-pixel width at 100 pixels per unit puts the
    // left edge at -32 / 100 = -0.32.
    EXPECT_EQ(0.0f, centred->GetOffset().x);
    EXPECT_FLOAT_EQ(-0.32f, centred->GetRenderData().vertices[0].pos.x);

    Sprite* corner = Create<Sprite>();
    corner->Create(texture, Rectf(64, 32, 64, 32), Vector2f(0, 0), 100, 0, Sprite::kMeshTypeFullRect);
    const std::vector<SpriteVertex>& v = corner->GetRenderData().vertices;
    ASSERT_EQ(4u, v.size());
    // With the pivot at the lower left corner, vertex 2 lies on the origin and vertex 1 is the
    // opposite corner at (64 / 100, 32 / 100).
    EXPECT_FLOAT_EQ(0.0f, v[2].pos.x);
    EXPECT_FLOAT_EQ(0.0f, v[2].pos.y);
    EXPECT_FLOAT_EQ(0.64f, v[1].pos.x);
    EXPECT_FLOAT_EQ(0.32f, v[1].pos.y);
    // Vertex 0 is the upper left corner: x = 64 / 128 = 0.5 and y = (32 + 32) / 64 = 1.
    EXPECT_FLOAT_EQ(0.5f, v[0].uv.x);
    EXPECT_FLOAT_EQ(1.0f, v[0].uv.y);
    // The two triangles share the diagonal between vertices 1 and 2.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), corner->GetRenderData().indices);
    EXPECT_EQ(Rectf(64, 32, 64, 32), corner->GetRenderData().textureRect);

    Sprite* big = Create<Sprite>();
    big->Create(MakeTexture(256, 128, kTexFormatRGBA32), Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f), 100, 0, 0);
    const AABB bounds = big->GetBounds();
    EXPECT_EQ(Vector3f(0, 0, 0), bounds.m_Center);
    // The extent is half the size: 200 x 100 pixels are 2 x 1 units, hence 1 and 0.5. The flat
    // quad still gets a depth extent of 0.1.
    EXPECT_EQ(Vector3f(1, 0.5f, 0.1f), bounds.m_Extent);
}

TEST_F(SpriteTest, TightMeshesFollowTheOpaquePixels)
{
    Texture2D* texture = MakeSpriteTexture(64, 64, 16, 8, 48, 40);
    Sprite* tight = Create<Sprite>();
    tight->Create(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kMeshTypeTight);
    const SpriteRenderData& rd = tight->GetRenderData();
    // The outline keeps a pixel's margin around the opaque block [16, 48) x [8, 40).
    const Rectf& r = rd.textureRect;
    EXPECT_TRUE(r.x <= 16 && r.x >= 15 && r.y <= 8 && r.y >= 7) << r.x << " " << r.y;
    EXPECT_TRUE(r.GetXMax() >= 48 && r.GetXMax() <= 49) << r.GetXMax();
    // The sprite's rectangle starts at x = 0, so the offset inside it equals the position in the
    // texture.
    EXPECT_EQ(r.x, rd.textureRectOffset.x);
    ASSERT_FALSE(rd.vertices.empty());
    for (const SpriteVertex& vertex : rd.vertices)
    {
        // Centred pivot: pixel x maps to (x - 32) / 100.
        EXPECT_GE(vertex.pos.x, -0.17f - 1e-6f);
        EXPECT_LE(vertex.pos.x, 0.17f + 1e-6f);
        // uv.x * 64 recovers the pixel column, which ties the texture coordinate of a vertex to
        // its position.
        EXPECT_NEAR(vertex.pos.x, vertex.uv.x * 64 / 100 - 0.32f, 1e-5f);
        // The block starts at row 8, so with the margin no vertex may sample below row 7.
        EXPECT_GE(vertex.uv.y, 7.0f / 64 - 1e-6f);
    }

    // Too narrow for a tight mesh: the quad.
    Sprite* narrow = Create<Sprite>();
    // The 31-pixel rectangle still holds opaque columns 16 to 30, so the quad is due to the width
    // and not to missing pixels.
    narrow->Create(texture, Rectf(0, 0, 31, 64), Vector2f(0.5f, 0.5f), 100, 0, Sprite::kMeshTypeTight);
    EXPECT_EQ(4u, narrow->GetRenderData().vertices.size());

    // Fully transparent: no mesh, the whole rectangle as its shape.
    Sprite* empty = Create<Sprite>();
    empty->Create(MakeSpriteTexture(64, 64, 0, 0, 0, 0), Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100, 0,
                  Sprite::kMeshTypeTight);
    EXPECT_TRUE(empty->GetRenderData().vertices.empty());
    EXPECT_EQ(Rectf(0, 0, 64, 64), empty->GetRenderData().textureRect);
}

TEST_F(SpriteTest, OutlinesAreClippedScaledAndMappedAroundThePivot)
{
    Texture2D* full = MakeSpriteTexture(64, 64, 0, 0, 64, 64);
    const std::vector<std::vector<Vector2f>> paths = Outline(full, Rectf(0, 0, 64, 64));
    ASSERT_EQ(1u, paths.size());
    float minX = 1, minY = 1;
    for (const Vector2f& p : paths[0])
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    // Opaque pixels reach the texture's border here, so the outline ends on the rectangle itself,
    // at (0 - 32) / 100, with no margin outside it.
    EXPECT_FLOAT_EQ(-0.32f, minX);
    EXPECT_FLOAT_EQ(-0.32f, minY);

    // Past the right edge the rectangle is cut; below zero it is clamped; an empty one gives nothing.
    Rectf shape;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    EXPECT_TRUE(GenerateSpriteShape(full, 100, Rectf(32, 0, 64, 64), Vector2f(), 1, 0, true, 0, nullptr, &vertices,
                                    &indices, &shape));
    // Columns 32 to 96 are cut at 64, which leaves a width of 32. The shape is measured from the
    // rectangle's own corner, so its x is 0 and not 32.
    EXPECT_EQ(Rectf(0, 0, 32, 64), shape);
    // Starting from an unrelated value shows that the call really writes the shape, even with the
    // other outputs null.
    shape = Rectf(9, 9, 9, 9);
    EXPECT_TRUE(GenerateSpriteShape(full, 100, Rectf(-16, -16, 32, 32), Vector2f(), 1, 0, true, 0, nullptr, nullptr,
                                    nullptr, &shape));
    // The span from -16 to 16 keeps only its part from 0 to 16 on both axes.
    EXPECT_EQ(Rectf(0, 0, 16, 16), shape);
    // These two rectangles miss the texture altogether: one starts at 70, past the width of 64,
    // the other ends at -20.
    EXPECT_TRUE(Outline(full, Rectf(70, 0, 10, 10)).empty());
    EXPECT_TRUE(Outline(full, Rectf(-40, 0, 20, 10)).empty());

    // Detail above 1 is 1; an extrude of 100 is 32.
    Texture2D* dot = MakeSpriteTexture(64, 64, 30, 30, 34, 34);
    EXPECT_EQ(Outline(dot, Rectf(0, 0, 64, 64), 1.0f), Outline(dot, Rectf(0, 0, 64, 64), 2.0f));
    EXPECT_EQ(Outline(dot, Rectf(0, 0, 64, 64), 1.0f, 32), Outline(dot, Rectf(0, 0, 64, 64), 1.0f, 100));

    // Pixels that cannot be read are no outline.
    Texture2D* unreadable = MakeSpriteTexture(64, 64, 0, 0, 64, 64);
    // The pixels are as opaque as those of the first texture, which gave one path, so only the
    // lost read access can explain an empty result.
    unreadable->Apply(false, true);
    EXPECT_TRUE(Outline(unreadable, Rectf(0, 0, 64, 64)).empty());
}

TEST_F(SpriteTest, UsersAreReleasedAndTheStoredFormRoundTrips)
{
    Texture2D* texture = MakeTexture(64, 64, kTexFormatRGBA32);
    Sprite* sprite = Create<Sprite>();
    sprite->SetName("s");
    // The uneven rectangle and pivot make swapped x and y values visible after the round trip.
    sprite->Create(texture, Rectf(8, 4, 32, 16), Vector2f(0.25f, 0.75f), 50, 3, 0);
    dynamic_array<UInt8> stored(kMemSerialization);
    WriteObjectToMemory(*sprite, stored, 0);
    Sprite* copy = Create<Sprite>();
    ReadObjectFromMemory(*copy, stored, 0);
    EXPECT_EQ(sprite->GetRect(), copy->GetRect());
    EXPECT_EQ(sprite->GetOffset(), copy->GetOffset());
    EXPECT_EQ(3u, copy->GetExtrude());
    ASSERT_EQ(4u, copy->GetRenderData().vertices.size());
    EXPECT_EQ(sprite->GetRenderData().vertices[3].uv, copy->GetRenderData().vertices[3].uv);
    EXPECT_EQ(sprite->GetRenderData().indices, copy->GetRenderData().indices);
    // The texture is stored as a reference, and it is still alive, so the copy must resolve to the
    // same object.
    EXPECT_EQ(texture, copy->GetRenderData().texture.Get());

    UserList renderer(texture);
    UserList::AddUser(sprite->GetUsers(), renderer);
    // Linking the list to the sprite's users gives it one entry; destroying the sprite has to
    // unlink that entry, or the list would keep pointing at a dead object.
    EXPECT_EQ(1, renderer.GetSize());
    DestroyObjectLocked(sprite);
    EXPECT_EQ(0, renderer.GetSize());
}
}  // namespace
