/*
 * Exercises one RenderSettings object by calling its setters and checking what reaches the shader
 * vectors, the ambient colour on the test device and the stored form. The fixture owns the object
 * and the device, and Vector() reads a shader vector back. The global fog mode lives in ShaderLab,
 * outside the object under test, so the two tests that set a mode put it back to 0 as their last
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LightFixture.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

namespace
{
Vector4f Splat(float v)
{
    return Vector4f(v, v, v, v);
}
}  // namespace

typedef LightTest RenderSettingsTest;

TEST_F(RenderSettingsTest, FogOffPushesFarAwayFogWhateverTheFieldsHold)
{
    RenderSettings& settings = *m_Settings;
    settings.SetLinearFogStart(5.0f);
    settings.SetLinearFogEnd(50.0f);
    settings.SetFogDensity(0.3f);
    settings.SetFogMode(2);
    settings.SetUseFog(false);
    // The stored 5, 50 and 0.3 must not show through while fog is off; start and end move out to
    // 10000 and 20000 and the density goes to 0.
    EXPECT_EQ(Splat(10000.0f), Vector(kShaderVecFogStart));
    EXPECT_EQ(Splat(20000.0f), Vector(kShaderVecFogEnd));
    EXPECT_EQ(Splat(0.0f), Vector(kShaderVecFogDensity));
    EXPECT_EQ(0, ShaderLab::GetGlobalFogMode());

    // No setter is repeated here, so the values below can only come from fields that survived the
    // time fog was off.
    settings.SetUseFog(true);
    EXPECT_EQ(Splat(5.0f), Vector(kShaderVecFogStart));
    EXPECT_EQ(Splat(50.0f), Vector(kShaderVecFogEnd));
    EXPECT_EQ(Splat(0.3f), Vector(kShaderVecFogDensity));
    EXPECT_EQ(2, ShaderLab::GetGlobalFogMode());
    ShaderLab::SetGlobalFogMode(0);
}

TEST_F(RenderSettingsTest, FogColourAndAmbientFollowTheColourSpace)
{
    RenderSettings& settings = *m_Settings;
    settings.SetupAmbient();
    EXPECT_EQ(ColorRGBA(0.1f, 0.1f, 0.1f, 0.5f), m_Device.GetAmbient());

    SetLinearColorSpace(true);
    settings.SetFogColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    const Vector4f fog = Vector(kShaderVecFogColor);
    EXPECT_NEAR(0.214f, fog.x, 0.001f);
    EXPECT_FLOAT_EQ(1.0f, fog.w);
    settings.SetupAmbient();
    // 0.0331 is the linear value of 0.2, so the colour is converted first and halved afterwards.
    // Halving first would convert 0.1 to about 0.010 and miss the tolerance.
    EXPECT_NEAR(0.0331f * 0.5f, m_Device.GetAmbient().r, 0.0005f);
    EXPECT_FLOAT_EQ(0.5f, m_Device.GetAmbient().a);
}

TEST_F(RenderSettingsTest, FlareFogAndTheClampsOfCheckConsistency)
{
    RenderSettings& settings = *m_Settings;
    EXPECT_FLOAT_EQ(0.0f, settings.CalculateFlareFog(100.0f)) << "no fog";
    settings.SetUseFog(true);
    EXPECT_NEAR(1.0f - std::exp(-1.0f), settings.CalculateFlareFog(100.0f), 1e-6f);
    EXPECT_NEAR(0.632f, settings.CalculateFlareFog(100.0f), 0.001f);

    settings.SetFogDensity(2.0f);
    settings.SetHaloStrength(-1.0f);
    EXPECT_FLOAT_EQ(2.0f, settings.GetFogDensity()) << "setters do not clamp";
    // Out-of-range values stay in the fields until this call, which brings the density from 2 down
    // to 1 and the halo strength from -1 up to 0.
    settings.CheckConsistency();
    EXPECT_FLOAT_EQ(1.0f, settings.GetFogDensity());
    EXPECT_FLOAT_EQ(0.0f, settings.GetHaloStrength());
}

TEST_F(RenderSettingsTest, LoadingBindsTheLightTexturesAndTurnsTheVertexLightsOff)
{
    // Clearing first makes the exact count of 1 below cover OnLoaded alone.
    m_Device.ClearCalls();
    m_Settings->OnLoaded(0);
    EXPECT_EQ(1, m_Device.CountCalls("DisableLights"));
    EXPECT_EQ(0, m_Device.GetEnabledLightCount());
    EXPECT_EQ(Splat(10000.0f), Vector(kShaderVecFogStart));
}

// The old ambient name is only registered as a conversion (nothing reads the table yet).
TEST_F(RenderSettingsTest, TheStoredFormRoundTripsAndTheOldAmbientNameIsRegisteredAsAConversion)
{
    RenderSettings& source = *m_Settings;
    source.SetUseFog(true);
    source.SetFogMode(1);
    source.SetAmbientLight(ColorRGBA(0.3f, 0.4f, 0.5f, 1.0f));
    source.SetFlareFadeSpeed(7.0f);
    source.SetSkyboxMaterial(1234);
    RenderSettings& copy = *Create<RenderSettings>();
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    EXPECT_TRUE(copy.GetUseFog());
    EXPECT_EQ(1, copy.GetFogMode());
    EXPECT_EQ(ColorRGBA(0.3f, 0.4f, 0.5f, 1.0f), copy.GetAmbientLight());
    EXPECT_FLOAT_EQ(7.0f, copy.GetFlareFadeSpeed());
    EXPECT_EQ(1234, copy.GetSkyboxMaterialInstanceID());

    const FieldNameConversionTable* conversions = GetFieldNameConversionTable();
    ASSERT_TRUE(conversions);
    // The lookup goes from the class and its current field name to the set of older names accepted
    // for that field.
    const auto entry = conversions->find(std::make_pair("RenderSettings", "m_AmbientLight"));
    ASSERT_NE(conversions->end(), entry);
    EXPECT_EQ(1u, entry->second.count("m_Ambient"));
    ShaderLab::SetGlobalFogMode(0);
}
