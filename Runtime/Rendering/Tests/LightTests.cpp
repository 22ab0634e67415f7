/*
 * Checks the light component: which cookies it accepts, how its numbers are limited, and what it
 * derives from them for shaders and the device. Setters change a light, which then works out its
 * final colour, texture mode, keyword and matrices; the tests read these from the light, or from
 * the recording device after a setup call. The enabled shader keywords are global, so a test that
 * sets up a pixel light resets them at its end. The last tests cover the manager's list of enabled
 * lights and the records sent for vertex lighting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LightFixture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
enum CookieKind
{
    kSquare2D,
    kWide2D,
    kCube,
};

}  // namespace

class LightComponentTest : public LightTest
{
protected:
    Texture* MakeCookie(CookieKind kind)
    {
        if (kind == kCube)
        {
            Cubemap* cube = Create<Cubemap>();
            // EXPECT is used because the ASSERT macros return without a value and so cannot stand
            // in a function that returns a pointer.
            EXPECT_TRUE(cube->InitCubemap(16, 16, kTexFormatRGBA32, 0));
            return cube;
        }
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(128, kind == kWide2D ? 64 : 128, kTexFormatRGBA32, 0, 1, 0));
        return texture;
    }
};

TEST_F(LightComponentTest, CookiesOfTheWrongKindAreDropped)
{
    // Point lights take cubemaps, while spot and directional lights take 2D textures. Spot cookies
    // must also be square, and that is the one refusal with a message of its own.
    const struct
    {
        int type;
        CookieKind cookie;
        bool kept;
        bool squareError;
    } cases[] = {
        {kLightPoint, kSquare2D, false, false}, {kLightPoint, kCube, true, false},
        {kLightSpot, kCube, false, false},      {kLightSpot, kWide2D, false, true},
        {kLightSpot, kSquare2D, true, false},   {kLightDirectional, kWide2D, true, false},
        {kLightDirectional, kCube, false, false},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        Light& light = NewLight("light", c.type);
        Texture* cookie = MakeCookie(c.cookie);
        light.SetCookie(cookie);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cookie " << c.cookie);
        // A refused cookie leaves the light with no cookie at all, which reads as instance ID 0.
        EXPECT_EQ(c.kept ? cookie->GetInstanceID() : 0, light.GetCookieInstanceID());
        EXPECT_EQ(c.squareError ? 1 : 0, m_Log.Count("Spotlight cookies must be square (width and height must be equal)"));
    }
}

TEST_F(LightComponentTest, NumbersAreKeptInTheirRanges)
{
    Light& light = NewLight("spot", kLightSpot);
    // The expected values are cot(15 degrees) and 1 / cos(15 degrees), so a new light has a spot
    // angle of 30 degrees.
    EXPECT_NEAR(3.7320508f, light.GetCotanHalfSpotAngle(), 1e-6f);
    EXPECT_NEAR(1.0352762f, light.GetInvCosHalfSpotAngle(), 1e-6f);
    // Each pair is the angle set and the angle kept: the limits are 1 and 179 degrees, and 45
    // passes unchanged.
    const float angles[][2] = {{0.0f, 1.0f}, {200.0f, 179.0f}, {45.0f, 45.0f}};
    for (const auto& a : angles)
    {
        light.SetSpotAngle(a[0]);
        light.CheckConsistency();
        EXPECT_FLOAT_EQ(a[1], light.GetSpotAngle());
    }
    light.SetRange(-3.0f);
    light.CheckConsistency();
    EXPECT_FLOAT_EQ(0.0f, light.GetRange());

    // Intensity is limited to 0..8 by its setter, with no CheckConsistency in between, unlike the
    // angle and range above.
    light.SetIntensity(10.0f);
    EXPECT_FLOAT_EQ(8.0f, light.GetIntensity());
    light.SetIntensity(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, light.GetIntensity());

    ShadowSettings shadows;
    shadows.m_Bias = 20.0f;
    shadows.m_Softness = 0.0f;
    shadows.m_SoftnessFade = 9.0f;
    shadows.m_Strength = 3.0f;
    light.SetShadows(shadows);
    light.CheckConsistency();
    EXPECT_FLOAT_EQ(10.0f, light.GetShadows().m_Bias);
    EXPECT_FLOAT_EQ(1.0f, light.GetShadows().m_Softness);
    EXPECT_FLOAT_EQ(5.0f, light.GetShadows().m_SoftnessFade);
    // CheckConsistency limits bias, softness and softness fade, but leaves the strength as it was
    // set.
    EXPECT_FLOAT_EQ(3.0f, light.GetShadows().m_Strength);
}

TEST_F(LightComponentTest, TheFinalColourIsLinearInLinearSpaceButItsAlphaIsNot)
{
    Light& light = NewLight("point", kLightPoint);
    light.SetIntensity(2.0f);
    light.SetColor(ColorRGBA(0.5f, 2.0f, 0.5f, 0.5f));
    // The intensity multiplies the colour: 0.5 x 2 = 1.
    EXPECT_FLOAT_EQ(1.0f, light.GetFinalColor().r) << "gamma space keeps the colour";

    SetLinearColorSpace(true);
    // The colour is set again after the switch, so the final colour is worked out in the new
    // space. The three channels each take a different branch of the conversion.
    light.SetColor(ColorRGBA(0.5f, 2.0f, 0.02f, 0.5f));
    EXPECT_NEAR(0.214f * 2.0f, light.GetFinalColor().r, 0.001f);
    // Above 1 the conversion is a plain power of 2.4, and the intensity is applied after it. Blue,
    // at 0.02, lies in the straight part of the sRGB curve near black, where the value is divided
    // by 12.92.
    EXPECT_NEAR(std::pow(2.0f, 2.4f) * 2.0f, light.GetFinalColor().g, 1e-4f);
    EXPECT_NEAR(0.02f / 12.92f * 2.0f, light.GetFinalColor().b, 1e-6f);
    // Alpha is multiplied by the intensity, 0.5 x 2 = 1, but not converted.
    EXPECT_FLOAT_EQ(1.0f, light.GetFinalColor().a);
}

TEST_F(LightComponentTest, EachTypeHasItsCookieTextureModeAndKeyword)
{
    Light& directional = NewLight("sun", kLightDirectional);
    EXPECT_EQ(kLightTextureNone, directional.GetTextureMode());
    EXPECT_EQ(CreateShaderKeyword("DIRECTIONAL"), directional.GetKeyword());
    EXPECT_EQ(0, directional.GetEffectiveCookieInstanceID());
    Matrix4x4f unused;
    // With no light texture there is nothing to project, so no matrix is made and the call says
    // so.
    EXPECT_FALSE(directional.ComputeLightMatrix(Matrix4x4f::identity, unused));

    Light& point = NewLight("point", kLightPoint);
    EXPECT_EQ(kLightTextureRanged, point.GetTextureMode());
    EXPECT_EQ(CreateShaderKeyword("POINT"), point.GetKeyword());
    point.SetCookie(MakeCookie(kCube));
    EXPECT_EQ(CreateShaderKeyword("POINT_COOKIE"), point.GetKeyword());
    EXPECT_EQ(point.GetCookieInstanceID(), point.GetEffectiveCookieInstanceID());

    Light& spot = NewLight("spot", kLightSpot);
    EXPECT_EQ(kLightTextureProjected, spot.GetTextureMode());
    EXPECT_EQ(CreateShaderKeyword("SPOT"), spot.GetKeyword());
    EXPECT_EQ(0, spot.GetEffectiveCookieInstanceID()) << "no scene cookie and no built-in one";
    Texture* sceneCookie = MakeCookie(kSquare2D);
    m_Settings->SetSpotCookie(sceneCookie->GetInstanceID());
    // The range is set after the scene's cookie changes, so the light is touched once more before
    // its effective cookie is read.
    spot.SetRange(10.0f);
    EXPECT_EQ(sceneCookie->GetInstanceID(), spot.GetEffectiveCookieInstanceID());

    directional.SetCookie(MakeCookie(kSquare2D));
    EXPECT_EQ(kLightTextureTiled, directional.GetTextureMode());
    EXPECT_EQ(CreateShaderKeyword("DIRECTIONAL_COOKIE"), directional.GetKeyword());
}

TEST_F(LightComponentTest, ThePixelLightConstantsOfEachType)
{
    Light& sun = NewLight("sun", kLightDirectional);
    sun.GetGameObject()->GetTransform()->SetRotation(Quaternionf::identity);
    // A scale of 7 is put in place of the light matrix, so that a write by the directional light
    // would show. POINT is switched on below for the same reason: the setup has to turn it off.
    Matrix4x4f marker;
    marker.SetScale(Vector3f(7, 7, 7));
    m_Device.GetBuiltinParamValues().SetMatrixParam(kShaderStoredMatLightMatrix, marker);
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("POINT"));
    sun.SetupPixelLight(0.5f);
    // A w of 0 marks a direction and a w of 1, as for the point light below, marks a position. The
    // sun looks down +z, so the vector towards it is -z.
    EXPECT_EQ(Vector4f(0, 0, -1, 0), Vector(kShaderVecWorldSpaceLightPos0)) << "towards the light";
    EXPECT_FLOAT_EQ(7.0f, m_Device.GetBuiltinParamValues().GetMatrixParam(kShaderStoredMatLightMatrix).Get(0, 0))
        << "a light without a light texture writes no light matrix";
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(CreateShaderKeyword("DIRECTIONAL")));
    EXPECT_FALSE(GetGlobalShaderKeywordSet().IsEnabled(CreateShaderKeyword("POINT")));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), Vector(kShaderVecPixelLightColor0));

    Light& point = NewLight("point", kLightPoint, Vector3f(1, 2, 3));
    point.SetRange(4.0f);
    point.SetupPixelLight(1.0f);
    EXPECT_EQ(Vector4f(1, 2, 3, 1), Vector(kShaderVecWorldSpaceLightPos0));
    // This point is 4 units from the light along z, exactly its range, so the matrix has to give 4
    // / 4 = 1.
    const Vector3f atEdge = m_Device.GetBuiltinParamValues()
                                .GetMatrixParam(kShaderStoredMatLightMatrix)
                                .MultiplyPoint3(Vector3f(1, 2, 7));
    EXPECT_NEAR(1.0f, atEdge.z, 1e-6f) << "the range maps to 1";
    // The keyword set is shared by all tests, and POINT would otherwise stay on for the next one.
    GetGlobalShaderKeywordSet().Reset();
}

TEST_F(LightComponentTest, ASpotLightsMatrixPutsTheConeEdgeAtHalfTheCookie)
{
    Light& spot = NewLight("spot", kLightSpot);
    spot.SetRange(5.0f);
    spot.SetSpotAngle(60.0f);
    Matrix4x4f matrix;
    ASSERT_TRUE(spot.ComputeLightMatrix(Matrix4x4f::identity, matrix));
    // At depth 3 the edge of a 60 degree cone is 3 x tan(30 degrees) = 1.73 from the axis. Only
    // columns 0, 2 and 3 are used because y is 0.
    const float z = 3.0f, x = z * std::tan(30.0f * float(M_PI) / 180.0f);
    const float w = matrix.Get(3, 0) * x + matrix.Get(3, 2) * z + matrix.Get(3, 3);
    const float u = matrix.Get(0, 0) * x + matrix.Get(0, 2) * z + matrix.Get(0, 3);
    // The projection is centred on 0, so the edge of the cookie lies at 0.5 after the division by
    // w.
    EXPECT_NEAR(0.5f, u / w, 1e-5f);
}

TEST_F(LightComponentTest, RenderableNeedsARangeAndForSpotsAnAngle)
{
    const struct
    {
        int type;
        float range, angle;
        bool renderable;
    } cases[] = {
        {kLightSpot, 0.0005f, 30.0f, false}, {kLightSpot, 1.0f, 0.0005f, false}, {kLightSpot, 1.0f, 30.0f, true},
        {kLightPoint, 0.0001f, 30.0f, true}, {kLightPoint, 1e-9f, 30.0f, false}, {kLightDirectional, 0.0f, 0.0f, true},
        {kLightArea, 0.0f, 0.0f, true},
    };
    Light& light = NewLight("light", kLightPoint);
    for (const auto& c : cases)
    {
        // One light serves all cases, so each case sets all three values and takes nothing over
        // from the one before.
        light.SetType(c.type);
        light.SetRange(c.range);
        light.SetSpotAngle(c.angle);
        EXPECT_EQ(c.renderable, light.IsRenderable()) << c.type << " " << c.range << " " << c.angle;
    }
}

TEST_F(LightComponentTest, TheStoredFormRoundTrips)
{
    Light& source = NewLight("source", kLightSpot);
    source.SetColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetIntensity(2.5f);
    source.SetRange(12.0f);
    source.SetSpotAngle(50.0f);
    source.SetCookieSize(3.0f);
    source.SetRenderMode(kLightRenderModeImportant);
    source.SetCullingMask(0x30);
    source.SetLightmappingMode(kLightBakeBaked);
    source.SetActuallyLightmapped(true);
    source.SetShadowType(2);
    // The copy starts as a light of another type, so the type and the spot's values have to come
    // from the stored form.
    Light& copy = NewLight("copy", kLightPoint);
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    EXPECT_EQ(kLightSpot, copy.GetType());
    EXPECT_EQ(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), copy.GetColor());
    EXPECT_FLOAT_EQ(2.5f, copy.GetIntensity());
    EXPECT_FLOAT_EQ(12.0f, copy.GetRange());
    EXPECT_FLOAT_EQ(50.0f, copy.GetSpotAngle());
    EXPECT_FLOAT_EQ(3.0f, copy.GetCookieSize());
    EXPECT_EQ(kLightRenderModeImportant, copy.GetRenderMode());
    EXPECT_EQ(0x30u, copy.GetCullingMask());
    EXPECT_EQ(kLightBakeBaked, copy.GetLightmappingMode());
    EXPECT_TRUE(copy.GetActuallyLightmapped());
    EXPECT_EQ(2, copy.GetShadowType());
    // OnLoaded is called by hand because the copy through the stored form does not go through a
    // normal load.
    copy.OnLoaded(0);
    EXPECT_EQ(kLightTextureProjected, copy.GetTextureMode()) << "loading recomputes the derived values";
}

TEST_F(LightComponentTest, TheManagerListsEnabledLightsInRegistrationOrder)
{
    LightManager& manager = *GetLightManagerPointer();
    Light& a = NewLight("a", kLightPoint);
    Light& b = NewLight("b", kLightDirectional);
    Light& c = NewLight("c", kLightPoint);
    // This light reaches only objects on layer 4. The query for layer 0 therefore skips it, while
    // the query for layer 4 returns both point lights.
    c.SetCullingMask(1u << 4);
    EXPECT_EQ((std::vector<Light*>{&a, &b, &c}), manager.GetAllLights());
    a.SetEnabled(false);
    EXPECT_EQ((std::vector<Light*>{&b, &c}), manager.GetAllLights());
    a.SetEnabled(true);
    EXPECT_EQ((std::vector<Light*>{&b, &c, &a}), manager.GetAllLights()) << "re-enabled lights go last";
    EXPECT_EQ((std::vector<Light*>{&a}), manager.GetLightsOfType(kLightPoint, 0));
    EXPECT_EQ((std::vector<Light*>{&c, &a}), manager.GetLightsOfType(kLightPoint, 4));
    // Deactivating the game object takes its light off the list just as disabling the light does,
    // and destroying the object does so too.
    b.GetGameObject()->SetActive(false);
    EXPECT_EQ(2, manager.Count());
    Orvun::DestroyObjectWithChecks(c.GetGameObject());
    EXPECT_EQ((std::vector<Light*>{&a}), manager.GetAllLights());
}

TEST_F(LightComponentTest, VertexLightsCarryTheirRecordsAndTheHalvedAmbient)
{
    Light& point = NewLight("point", kLightPoint, Vector3f(1, 2, 3));
    point.SetRange(5.0f);
    point.SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    Light& sun = NewLight("sun", kLightDirectional);
    Light& spot = NewLight("spot", kLightSpot, Vector3f(0, 1, 0));
    spot.SetRange(10.0f);
    // The null entry is skipped and takes up no slot, so the sun lands in slot 1 and the spot in
    // slot 2.
    SetupVertexLights({&point, nullptr, &sun, &spot});
    EXPECT_EQ(ColorRGBA(0.1f, 0.1f, 0.1f, 0.5f), m_Device.GetAmbient());
    EXPECT_EQ(3, m_Device.GetEnabledLightCount());
    const auto& lights = m_Device.GetVertexLights();
    ASSERT_EQ(3u, lights.size());
    const GfxVertexLight& p = lights.at(0);
    EXPECT_EQ(Vector3f(1, 2, 3), p.position);
    // The attenuation is 25 / range squared: 25 / 25 = 1 for this light and 25 / 100 = 0.25 for
    // the spot. A spot angle of -1 marks a light that is not a spot.
    EXPECT_FLOAT_EQ(1.0f, p.quadAtten);
    EXPECT_FLOAT_EQ(-1.0f, p.spotAngle);
    EXPECT_EQ(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), p.color);
    const GfxVertexLight& d = lights.at(1);
    EXPECT_EQ(kLightDirectional, d.type);
    // Directional lights carry their direction in the position field and have no attenuation.
    EXPECT_EQ(Vector3f(0, 0, 1), d.position) << "the forward axis";
    EXPECT_FLOAT_EQ(0.0f, d.quadAtten);
    const GfxVertexLight& s = lights.at(2);
    EXPECT_FLOAT_EQ(30.0f, s.spotAngle);
    EXPECT_FLOAT_EQ(0.25f, s.quadAtten);
    EXPECT_EQ(Vector3f(0, 0, 1), s.spotDirection);

    // The factor scales red, green and blue by 0.5, and the record already in slot 0 is replaced.
    point.ApplyVertexLight(0, 0.5f);
    EXPECT_EQ(ColorRGBA(0.5f, 0.25f, 0.125f, 1.0f), m_Device.GetVertexLights().at(0).color) << "alpha kept";
    EXPECT_TRUE(point.IsVertexLightRecordValid());
    point.GetGameObject()->GetTransform()->SetPosition(Vector3f(4, 4, 4));
    // Moving the light only marks its record as out of date. FillVertexLightRecord then builds it
    // again from the new position.
    EXPECT_FALSE(point.IsVertexLightRecordValid());
    EXPECT_EQ(Vector3f(4, 4, 4), point.FillVertexLightRecord().position);
}
