// Particles drawn by their renderer through a camera's render on Mesa's OpenGL ES 2.0 device, with
// the sample's vertex-coloured, alpha-blended sprite shader: the pixels a billboard covers, worked
// out here from its size and the camera, take the colour its age gives, or its sheet frame's texel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleSystemFixture.h"
#include "Runtime/Particles/Tests/SheetTexture.h"
#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class ParticleDrawGLES20Test : public OrthographicMesaTest
{
protected:
    void SetUp() override
    {
        AnnounceParticlesModule();
        OrthographicMesaTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
    }

    // A world-space system at the origin whose renderer draws with the sprite material.
    ParticleSystem& MakeSystem(Orvun::Material* material)
    {
        Orvun::GameObject& gameObject = NewGameObject("system");
        gameObject.Activate();
        ParticleSystem& system = AddTestParticleSystem(gameObject);
        system.SetSimulationSpace(1);
        RendererOf(system)->SetMaterial(material, 0);
        return system;
    }

    // White particles of the size at the positions, aged by the given fractions of their life of
    // 1 second; the paused system's finished update hands the renderer their bounds.
    static void Place(ParticleSystem& system, const std::vector<Vector3f>& positions, float size,
                      const std::vector<float>& ages)
    {
        std::vector<ParticleRecord> records(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ParticleRecord& r = records[i];
            r = ParticleRecord();
            r.position = positions[i];
            r.size = size;
            r.color = ColorRGBABytes(255, 255, 255, 255);
            r.randomSeed = uint32_t(7 + i);
            r.startLifetime = 1.0f;
            r.lifetime = 1.0f - ages[i];
        }
        system.SetParticles(records.data(), int(records.size()));
        system.Simulate(0.0f, false);
    }

    // World (x, y) of pixel (px, py)'s centre.
    static float World(int p) { return (float(p) + 0.5f) / float(kSize / 2) - 1.0f; }

    // The pixels whose centres lie clearly inside the square of side size about centre.
    static std::vector<std::pair<int, int>> Inside(const Vector3f& centre, float size)
    {
        std::vector<std::pair<int, int>> pixels;
        const float half = size * 0.5f - 0.07f;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::fabs(World(x) - centre.x) < half && std::fabs(World(y) - centre.y) < half)
                    pixels.push_back({x, y});
        return pixels;
    }

    static uint32_t Pixel(int x, int y) { return GLES20TestContext::Shared().ReadPixel(x, y); }
    static int Channel(uint32_t pixel, int channel) { return int((pixel >> (8 * channel)) & 0xFF); }
};

TEST_F(ParticleDrawGLES20Test, ABillboardCoversTheSquareItsSizeGivesAndNothingElse)
{
    ParticleSystem& system = MakeSystem(SpriteMaterial());
    const Vector3f centre(0.1f, -0.2f, 0.0f);
    const float size = 0.75f;
    Place(system, {centre}, size, {0.0f});
    LogCapture log;
    Frame();
    EXPECT_EQ("", log.AllText());
    int covered = 0, outside = 0;
    const float half = size * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = std::fabs(World(x) - centre.x), dy = std::fabs(World(y) - centre.y);
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (dx < half - 0.07f && dy < half - 0.07f)
            {
                ++covered;
                EXPECT_EQ(0xFFFFFFFFu, Pixel(x, y));
            }
            else if (dx > half + 0.07f || dy > half + 0.07f)
            {
                ++outside;
                EXPECT_EQ(kClear, Pixel(x, y));
            }
        }
    EXPECT_GT(covered, 9);
    EXPECT_GT(outside, 100);
}

TEST_F(ParticleDrawGLES20Test, AParticlesPixelsFollowTheColourGradientOverItsLife)
{
    ParticleSystem& system = MakeSystem(SpriteMaterial());
    ColorModule& color = system.GetColorModule();
    color.enabled = true;
    color.gradient.minMaxState = kMMGGradient;
    const GradientNEW::ColorKey keys[] = {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 1.0f}};
    const GradientNEW::AlphaKey alphas[] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    color.gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
    const float ages[] = {0.0f, 0.5f, 1.0f};
    const std::vector<Vector3f> centres = {Vector3f(-0.6f, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0, 0)};
    Place(system, centres, 0.5f, {ages[0], ages[1], ages[2]});
    Frame();
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(ages[i]);
        const std::vector<std::pair<int, int>> pixels = Inside(centres[i], 0.5f);
        ASSERT_FALSE(pixels.empty());
        for (const auto& p : pixels)
        {
            const uint32_t pixel = Pixel(p.first, p.second);
            EXPECT_NEAR(255.0f * (1.0f - ages[i]), float(Channel(pixel, 0)), 2.0f);
            EXPECT_NEAR(255.0f * ages[i], float(Channel(pixel, 1)), 2.0f);
            EXPECT_EQ(0, Channel(pixel, 2));
            EXPECT_EQ(255, Channel(pixel, 3));
        }
    }
}

TEST_F(ParticleDrawGLES20Test, ASheetFrameShowsItsOwnTexel)
{
    Texture2D* sheet = Create<Texture2D>();
    const std::vector<ColorRGBABytes> texels = FillFourByTwoSheet(*sheet);
    Orvun::Material* material = SpriteMaterial();
    material->SetTexture(FastPropertyName("_MainTex"), sheet);
    ParticleSystem& system = MakeSystem(material);
    UVModule& uv = system.GetUVModule();
    uv.enabled = true;
    uv.tilesX = 4;
    uv.tilesY = 2;

    struct Case
    {
        float position;
        int column, textureRow;
    };
    // Frame 0 is the top left tile; 0.7 of the sheet is frame 5, the second row's second tile.
    const Case cases[] = {{0.0f, 0, 1}, {0.7f, 1, 0}, {0.99f, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        uv.frameOverTime.scalar = c.position;
        Place(system, {Vector3f(0, 0, 0)}, 1.0f, {0.0f});
        Frame();
        const ColorRGBABytes want = texels[size_t(4 * c.textureRow + c.column)];
        for (const auto& p : Inside(Vector3f(0, 0, 0), 1.0f))
        {
            const uint32_t pixel = Pixel(p.first, p.second);
            EXPECT_EQ(want.r, Channel(pixel, 0));
            EXPECT_EQ(want.g, Channel(pixel, 1));
            EXPECT_EQ(want.b, Channel(pixel, 2));
        }
    }
}
}  // namespace
