// Legacy particles drawn by their renderer through a camera's render on Mesa's OpenGL ES 2.0
// device with the sample's vertex-coloured, alpha-blended sprite shader: a puff's billboard covers
// the square its size gives (worked out here from the orthographic camera) and shows the texel of
// its sheet's tile for its age.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Particles/Tests/SheetTexture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class LegacyParticleDrawGLES20Test : public OrthographicMesaTest
{
protected:
    void SetUp() override
    {
        AnnounceParticlesModule();
        OrthographicMesaTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
    }

    // A non-emitting ellipsoid emitter at the origin whose renderer draws with the material.
    ParticleEmitter& MakePuff(Orvun::Material* material)
    {
        Orvun::GameObject& gameObject = NewGameObject("puff");
        auto& emitter = *static_cast<EllipsoidParticleEmitter*>(AddComponent(gameObject, EllipsoidParticleEmitter::kClassID));
        auto& renderer = *static_cast<ParticleRenderer*>(AddComponent(gameObject, ParticleRenderer::kClassID));
        gameObject.Activate();
        emitter.SetEmit(false);
        renderer.SetMaterial(material, 0);
        renderer.maxParticleSize = 10.0f;
        return emitter;
    }

    // One white particle of the size at the position with the share of its 1 s life left; the
    // emitter's step asks the renderer for its scene refresh.
    static void Place(ParticleEmitter& emitter, const Vector3f& position, float size, float lifeLeft)
    {
        const ScriptParticle record{position, Vector3f::zero, size, 0, 0, lifeLeft, 1.0f, {1, 1, 1, 1}};
        emitter.SetParticles(&record, 1);
        emitter.Simulate(0.0f);
    }

    static float World(int p) { return (float(p) + 0.5f) / float(kSize / 2) - 1.0f; }
    static uint32_t Pixel(int x, int y) { return GLES20TestContext::Shared().ReadPixel(x, y); }
    static int Channel(uint32_t pixel, int channel) { return int((pixel >> (8 * channel)) & 0xFF); }
};

TEST_F(LegacyParticleDrawGLES20Test, APuffCoversItsSquareAndShowsItsTileForItsAge)
{
    Texture2D* sheet = Create<Texture2D>();
    const std::vector<ColorRGBABytes> texels = FillFourByTwoSheet(*sheet);
    Orvun::Material* material = SpriteMaterial();
    material->SetTexture(FastPropertyName("_MainTex"), sheet);
    ParticleEmitter& puff = MakePuff(material);
    ParticleRenderer& renderer = *puff.GetGameObject()->QueryComponent<ParticleRenderer>();
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);

    struct Case
    {
        float lifeLeft;
        int column, textureRow;
    } cases[] = {{1.0f, 0, 1}, {0.5f, 0, 0}, {0.3f, 1, 0}, {0.05f, 3, 0}};
    const Vector3f centre(0.1f, -0.2f, 0.0f);
    const float size = 0.75f, half = size * 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lifeLeft);
        Place(puff, centre, size, c.lifeLeft);
        Frame();
        const ColorRGBABytes want = texels[size_t(4 * c.textureRow + c.column)];
        int covered = 0, outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float dx = std::fabs(World(x) - centre.x), dy = std::fabs(World(y) - centre.y);
                const uint32_t pixel = Pixel(x, y);
                if (dx < half - 0.07f && dy < half - 0.07f)
                {
                    ++covered;
                    EXPECT_EQ(want.r, Channel(pixel, 0)) << x << "," << y;
                    EXPECT_EQ(want.g, Channel(pixel, 1)) << x << "," << y;
                }
                else if (dx > half + 0.07f || dy > half + 0.07f)
                {
                    ++outside;
                    EXPECT_EQ(kClear, pixel) << x << "," << y;
                }
            }
        EXPECT_GT(covered, 9);
        EXPECT_GT(outside, 100);
    }
}
}  // namespace
