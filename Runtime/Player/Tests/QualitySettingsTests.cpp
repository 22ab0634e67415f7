#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// What applying a level asked of the modules above.
struct HookLog
{
    std::vector<int> anisoModes;
    std::vector<std::pair<int, bool>> textureLimits;
    std::vector<std::pair<float, int>> lodParameters;
    int resolutionRequests = 0;
};
HookLog s_Hooks;

class QualitySettingsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        s_Hooks = HookLog();
        SettingsHooks& hooks = GetSettingsHooks();
        hooks.setAnisoFilteringMode = [](int mode) { s_Hooks.anisoModes.push_back(mode); };
        hooks.setMasterTextureLimit = [](int limit, bool reload) { s_Hooks.textureLimits.push_back({limit, reload}); };
        hooks.setLODParameters = [](float bias, int level) { s_Hooks.lodParameters.push_back({bias, level}); };
        hooks.requestCurrentResolution = [] { ++s_Hooks.resolutionRequests; };
    }

    QualitySettings& Defaults()
    {
        QualitySettings* settings = Create<QualitySettings>();
        settings->ResetDefaults();
        return *settings;
    }
};

struct LevelRow
{
    const char* name;
    int pixelLightCount, shadows, shadowResolution, shadowProjection, shadowCascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
    bool softParticles, softVegetation;
    int vSyncCount;
    float lodBias;
    int maximumLODLevel, particleRaycastBudget;
};

const LevelRow kBuiltinLevels[] = {
    {"Fastest", 0, 0, 0, 1, 1, 15, 1, 1, 0, 0, false, false, 0, 0.3f, 0, 4},
    {"Fast", 0, 0, 0, 1, 1, 20, 2, 0, 0, 0, false, false, 0, 0.4f, 0, 16},
    {"Simple", 1, 1, 0, 1, 1, 20, 2, 0, 1, 0, false, false, 0, 0.7f, 0, 64},
    {"Good", 2, 2, 1, 1, 2, 40, 2, 0, 1, 0, false, true, 1, 1.0f, 0, 256},
    {"Beautiful", 3, 2, 2, 1, 2, 70, 4, 0, 2, 2, true, true, 1, 1.5f, 0, 1024},
    {"Fantastic", 4, 2, 2, 1, 4, 150, 4, 0, 2, 2, true, true, 1, 2.0f, 0, 4096},
};

void ExpectLevel(const LevelRow& row, const QualitySetting& level)
{
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.name, level.name);
    EXPECT_EQ(row.pixelLightCount, level.pixelLightCount);
    EXPECT_EQ(row.shadows, level.shadows);
    EXPECT_EQ(row.shadowResolution, level.shadowResolution);
    EXPECT_EQ(row.shadowProjection, level.shadowProjection);
    EXPECT_EQ(row.shadowCascades, level.shadowCascades);
    EXPECT_EQ(row.shadowDistance, level.shadowDistance);
    EXPECT_EQ(row.blendWeights, level.blendWeights);
    EXPECT_EQ(row.textureQuality, level.textureQuality);
    EXPECT_EQ(row.anisotropicTextures, level.anisotropicTextures);
    EXPECT_EQ(row.antiAliasing, level.antiAliasing);
    EXPECT_EQ(row.softParticles, level.softParticles);
    EXPECT_EQ(row.softVegetation, level.softVegetation);
    EXPECT_EQ(row.vSyncCount, level.vSyncCount);
    EXPECT_EQ(row.lodBias, level.lodBias);
    EXPECT_EQ(row.maximumLODLevel, level.maximumLODLevel);
    EXPECT_EQ(row.particleRaycastBudget, level.particleRaycastBudget);
}

TEST_F(QualitySettingsTest, DefaultsAreTheSixBuiltInLevelsWithGoodCurrent)
{
    QualitySettings& settings = Defaults();
    ASSERT_EQ(6, settings.GetQualitySettingsCount());
    for (int index = 0; index < 6; ++index)
        ExpectLevel(kBuiltinLevels[index], settings.GetLevels()[index]);
    EXPECT_EQ(3, settings.GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}),
              settings.GetQualityLevelNames());
    // A fresh level is the first built-in one.
    ExpectLevel(kBuiltinLevels[0], QualitySetting());
}

template <class T>
struct ClampCase
{
    const char* name;
    T QualitySetting::*field;
    T stored;
    T expected;
};

const ClampCase<int> kIntClampCases[] = {
    {"negative light count becomes 0", &QualitySetting::pixelLightCount, -2, 0},
    {"shadows above 2", &QualitySetting::shadows, 7, 2},
    {"shadow resolution below 0", &QualitySetting::shadowResolution, -1, 0},
    {"shadow projection above 1", &QualitySetting::shadowProjection, 4, 1},
    {"3 cascades become 2", &QualitySetting::shadowCascades, 3, 2},
    {"9 cascades become 4", &QualitySetting::shadowCascades, 9, 4},
    {"3 blend weights become 2", &QualitySetting::blendWeights, 3, 2},
    {"0 blend weights become 1", &QualitySetting::blendWeights, 0, 1},
    {"anti-aliasing 1 becomes 0", &QualitySetting::antiAliasing, 1, 0},
    {"anti-aliasing 3 becomes 2", &QualitySetting::antiAliasing, 3, 2},
    {"anti-aliasing 5 becomes 4", &QualitySetting::antiAliasing, 5, 4},
    {"anti-aliasing 16 becomes 8", &QualitySetting::antiAliasing, 16, 8},
    {"texture quality above 10", &QualitySetting::textureQuality, 11, 10},
    {"anisotropic above 3", &QualitySetting::anisotropicTextures, 4, 3},
    {"vertical sync above 2", &QualitySetting::vSyncCount, 3, 2},
    {"maximum LOD level above 7", &QualitySetting::maximumLODLevel, 9, 7},
    {"the raycast budget is kept", &QualitySetting::particleRaycastBudget, -5, -5},
};

const ClampCase<float> kFloatClampCases[] = {
    {"negative shadow distance becomes 0", &QualitySetting::shadowDistance, -5.0f, 0.0f},
    {"negative LOD bias becomes 0", &QualitySetting::lodBias, -1.0f, 0.0f},
    {"a LOD bias of 0 stays 0", &QualitySetting::lodBias, 0.0f, 0.0f},
    {"a small LOD bias is kept", &QualitySetting::lodBias, 0.01f, 0.01f},
};

template <class T, size_t kCount>
void ExpectClamped(const ClampCase<T> (&cases)[kCount], QualitySettings& settings)
{
    for (const ClampCase<T>& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.ResetDefaults();
        settings.GetLevels()[5].*c.field = c.stored;
        settings.CheckConsistency();
        EXPECT_EQ(c.expected, settings.GetLevels()[5].*c.field);
    }
}

TEST_F(QualitySettingsTest, CheckConsistencyClampsEveryLevel)
{
    QualitySettings& settings = Defaults();
    ExpectClamped(kIntClampCases, settings);
    ExpectClamped(kFloatClampCases, settings);
}

TEST_F(QualitySettingsTest, TheCurrentIndexIsKeptWithinTheLevels)
{
    QualitySettings& settings = Defaults();
    settings.GetLevels().resize(2);
    settings.CheckConsistency();
    EXPECT_EQ(1, settings.GetCurrentIndex());
    settings.SetCurrentIndex(-4, false);
    EXPECT_EQ(0, settings.GetCurrentIndex());
}

TEST_F(QualitySettingsTest, AStoredListWithoutLevelsReadsBackAsOneGoodLevel)
{
    QualitySettings* empty = Create<QualitySettings>();
    ASSERT_EQ(0, empty->GetQualitySettingsCount());
    QualitySettings& loaded = Defaults();
    ASSERT_TRUE(CopyThroughStoredForm(*empty, loaded));
    EXPECT_EQ(0, loaded.GetQualitySettingsCount());
    loaded.CheckConsistency();
    ASSERT_EQ(1, loaded.GetQualitySettingsCount());
    ExpectLevel(kBuiltinLevels[3], loaded.GetLevels()[0]);
    EXPECT_EQ(0, loaded.GetCurrentIndex());
}

TEST_F(QualitySettingsTest, LoadingWithoutLevelsDoesNotLeaveTheCurrentLevelDangling)
{
    QualitySettings* loaded = Create<QualitySettings>();
    loaded->OnLoaded(1);
    ASSERT_EQ(1, loaded->GetQualitySettingsCount());
    EXPECT_EQ("Good", loaded->GetCurrentQualitySetting().name);
}

TEST_F(QualitySettingsTest, SetCurrentIndexClampsAndRemembersTheChoice)
{
    QualitySettings& settings = Defaults();
    settings.SetCurrentIndex(9, false);
    EXPECT_EQ(5, settings.GetCurrentIndex());
    EXPECT_EQ(5, m_Preferences.integers["OrvunGraphicsQuality"]);
    EXPECT_EQ(150.0f, settings.GetCurrentShadowDistance());
    settings.SetCurrentIndex(-2, false);
    EXPECT_EQ(0, settings.GetCurrentIndex());
    EXPECT_EQ(0, m_Preferences.integers["OrvunGraphicsQuality"]);
}

struct PreferenceCase
{
    const char* name;
    bool hasInteger;
    int preference;
    bool hasText;
    int expectedIndex;
};

// The stored current level is 3 in every case.
const PreferenceCase kPreferenceCases[] = {
    {"the preference overrides the stored level", true, 4, false, 4},
    {"a preference beyond the levels is clamped", true, 99, false, 5},
    {"a negative preference becomes 0", true, -3, false, 0},
    {"no preference keeps the stored level", false, 0, false, 3},
    {"a text preference is not an integer", false, 0, true, 3},
};

// Read back through the persistent manager from a file whose current level is 3 and whose levels
// hold values out of range, which loading repairs before the preference is applied.
TEST_F(QualitySettingsTest, ThePlayerPreferenceChoosesTheLevelAtLoad)
{
    const std::string path = PathOf("quality.assets");
    QualitySettings* stored = MakeInFile<QualitySettings>(path, 1);
    stored->ResetDefaults();
    stored->GetLevels()[4].antiAliasing = 5;
    stored->GetLevels()[4].lodBias = -1.0f;
    const int instanceID = stored->GetInstanceID();
    ASSERT_TRUE(WriteToDisk(path, {stored}));
    UnloadAllObjects();
    for (const PreferenceCase& c : kPreferenceCases)
    {
        SCOPED_TRACE(c.name);
        m_Preferences.integers.clear();
        m_Preferences.texts.clear();
        if (c.hasInteger)
            m_Preferences.integers["OrvunGraphicsQuality"] = c.preference;
        if (c.hasText)
            m_Preferences.texts["OrvunGraphicsQuality"] = "4";
        GetPersistentManager()->CloseFile(path);
        QualitySettings* loaded = dynamic_cast<QualitySettings*>(ReadObjectByInstanceId(instanceID));
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(c.expectedIndex, loaded->GetCurrentIndex());
        ASSERT_EQ(6, loaded->GetQualitySettingsCount());
        EXPECT_EQ(4, loaded->GetLevels()[4].antiAliasing);
        EXPECT_EQ(0.0f, loaded->GetLevels()[4].lodBias);
        UnloadAllObjects();
    }
}

TEST_F(QualitySettingsTest, ApplyingALevelSetsTexturesAndLODParameters)
{
    QualitySettings& settings = Defaults();
    settings.GetLevels()[4].maximumLODLevel = 1;
    settings.SetCurrentIndex(4, false);
    ASSERT_EQ(1u, s_Hooks.anisoModes.size());
    EXPECT_EQ(2, s_Hooks.anisoModes[0]);
    ASSERT_EQ(1u, s_Hooks.textureLimits.size());
    EXPECT_EQ(std::make_pair(0, true), s_Hooks.textureLimits[0]);
    ASSERT_EQ(1u, s_Hooks.lodParameters.size());
    EXPECT_EQ(std::make_pair(1.5f, 1), s_Hooks.lodParameters[0]);

    // The stripped level is a floor for the maximum LOD level.
    settings.SetStrippedMaximumLODLevel(2);
    settings.SetCurrentIndex(0, false);
    EXPECT_EQ(std::make_pair(0.3f, 2), s_Hooks.lodParameters.back());
    EXPECT_EQ(std::make_pair(1, true), s_Hooks.textureLimits.back());
    EXPECT_EQ(0, s_Hooks.resolutionRequests);
}

TEST_F(QualitySettingsTest, OnlyAChangeOfAntiAliasingOrVerticalSyncRemakesTheSurface)
{
    QualitySettings& settings = Defaults();
    // Good to Beautiful: anti-aliasing 0 to 2.
    settings.SetCurrentIndex(4, true);
    EXPECT_EQ(1, s_Hooks.resolutionRequests);
    // Beautiful to Fantastic: both 2 with vertical sync 1.
    settings.SetCurrentIndex(5, true);
    EXPECT_EQ(1, s_Hooks.resolutionRequests);
    // Without the flag nothing expensive happens.
    settings.SetCurrentIndex(0, false);
    EXPECT_EQ(1, s_Hooks.resolutionRequests);
    settings.SetCurrentIndex(3, true);
    EXPECT_EQ(2, s_Hooks.resolutionRequests);
}

TEST_F(QualitySettingsTest, DisplaySettersRepairTheValueAndRequestTheSurfaceOnce)
{
    QualitySettings& settings = Defaults();
    settings.SetAntiAliasing(3);
    EXPECT_EQ(2, settings.GetCurrentQualitySetting().antiAliasing);
    EXPECT_EQ(1, s_Hooks.resolutionRequests);
    settings.SetAntiAliasing(2);
    EXPECT_EQ(1, s_Hooks.resolutionRequests);
    settings.SetVSyncCount(2);
    EXPECT_EQ(2, s_Hooks.resolutionRequests);
    settings.SetVSyncCount(2);
    EXPECT_EQ(2, s_Hooks.resolutionRequests);
    EXPECT_TRUE(s_Hooks.anisoModes.empty());
}

TEST_F(QualitySettingsTest, TextureAndLODSettersApplyTheLevelWhenTheValueChanges)
{
    QualitySettings& settings = Defaults();
    settings.SetTextureQuality(12);
    EXPECT_EQ(10, settings.GetCurrentQualitySetting().textureQuality);
    ASSERT_EQ(1u, s_Hooks.textureLimits.size());
    EXPECT_EQ(std::make_pair(10, true), s_Hooks.textureLimits[0]);
    settings.SetLODBias(-2.0f);
    EXPECT_EQ(0.0f, settings.GetCurrentQualitySetting().lodBias);
    settings.SetBlendWeights(3);
    EXPECT_EQ(2, settings.GetCurrentQualitySetting().blendWeights);
    // "Good" already has 2 blend weights once repaired; setting 2 again changes nothing.
    settings.SetBlendWeights(2);
    settings.SetParticleRaycastBudget(9);
    settings.SetMaximumLODLevel(3);
    settings.SetAnisotropicTextures(2);
    EXPECT_EQ(6u, s_Hooks.lodParameters.size());
    EXPECT_EQ(std::make_pair(0.0f, 3), s_Hooks.lodParameters.back());
    EXPECT_EQ(2, s_Hooks.anisoModes.back());
    EXPECT_EQ(0, s_Hooks.resolutionRequests);
}

TEST_F(QualitySettingsTest, PlainSettersStoreTheirValue)
{
    QualitySettings& settings = Defaults();
    settings.SetPixelLightCount(-1);
    settings.SetShadowProjection(5);
    settings.SetShadowCascades(3);
    settings.SetShadowDistance(-5.0f);
    settings.SetSoftVegetation(false);
    const QualitySetting& level = settings.GetCurrentQualitySetting();
    EXPECT_EQ(-1, level.pixelLightCount);
    EXPECT_EQ(1, level.shadowProjection);
    EXPECT_EQ(2, level.shadowCascades);
    EXPECT_EQ(0.0f, level.shadowDistance);
    EXPECT_FALSE(level.softVegetation);
    EXPECT_TRUE(s_Hooks.textureLimits.empty());
}

TEST_F(QualitySettingsTest, StoredFormListsTheCurrentLevelTheLevelsAndTheLODFloor)
{
    const TypeTree tree = BuildTypeTreeOf(Defaults());
    EXPECT_EQ((std::vector<std::string>{"Base: QualitySettings size=-1 flags=0x8000 version=5",
                                        "  m_CurrentQuality: int size=4 flags=0x800",
                                        "  m_QualitySettings: vector size=-1 flags=0x8800",
                                        "  m_StrippedMaximumLODLevel: int size=4"}),
              DescribeTypeTreeNode(tree, ""));
    const std::vector<std::string> levelFields = {
        "data: QualitySetting size=-1 flags=0x8800 version=2",
        "  name: string size=-1 flags=0xC800",
        "  pixelLightCount: int size=4 flags=0x800",
        "  shadows: int size=4 flags=0x800",
        "  shadowResolution: int size=4 flags=0x800",
        "  shadowProjection: int size=4 flags=0x800",
        "  shadowCascades: int size=4 flags=0x800",
        "  shadowDistance: float size=4 flags=0x800",
        "  blendWeights: int size=4 flags=0x800",
        "  textureQuality: int size=4 flags=0x800",
        "  anisotropicTextures: int size=4 flags=0x800",
        "  antiAliasing: int size=4 flags=0x800",
        "  softParticles: bool size=1 flags=0x800",
        "  softVegetation: bool size=1 flags=0x4801",
        "  vSyncCount: int size=4 flags=0x800",
        "  lodBias: float size=4 flags=0x800",
        "  maximumLODLevel: int size=4 flags=0x800",
        "  particleRaycastBudget: int size=4 flags=0x4800",
    };
    EXPECT_EQ(levelFields, DescribeTypeTreeNode(tree, "m_QualitySettings.Array.data"));
}

TEST_F(QualitySettingsTest, StoredLevelsReadBackExactly)
{
    QualitySettings& source = Defaults();
    source.SetCurrentIndex(1, false);
    source.SetStrippedMaximumLODLevel(3);
    source.GetLevels().resize(3);
    QualitySetting& custom = source.GetLevels()[2];
    custom.name = "Custom";
    custom.vSyncCount = 2;
    custom.softParticles = true;
    custom.softVegetation = false;
    custom.particleRaycastBudget = 77;

    QualitySettings* loaded = Create<QualitySettings>();
    ASSERT_TRUE(CopyThroughStoredForm(source, *loaded));
    EXPECT_EQ(1, loaded->GetCurrentIndex());
    EXPECT_EQ(3, loaded->GetStrippedMaximumLODLevel());
    ASSERT_EQ(3, loaded->GetQualitySettingsCount());
    EXPECT_EQ(3u, loaded->GetLevels().capacity());
    ExpectLevel(kBuiltinLevels[0], loaded->GetLevels()[0]);
    ExpectLevel(kBuiltinLevels[1], loaded->GetLevels()[1]);
    const QualitySetting& read = loaded->GetLevels()[2];
    EXPECT_EQ("Custom", read.name);
    EXPECT_EQ(2, read.vSyncCount);
    EXPECT_TRUE(read.softParticles);
    EXPECT_FALSE(read.softVegetation);
    EXPECT_EQ(77, read.particleRaycastBudget);
    EXPECT_EQ(0.7f, read.lodBias);
}
}  // namespace
