/*
 * Keeps the list of quality levels and the index of the current one, and pushes the current
 * level's values out through the settings hooks. Levels come from the built-in table or from a
 * stored file, and are clamped by CheckConsistency. Loading, choosing a level and changing most
 * single fields end in ApplySettings or in a request for a new display surface. Nearly everything
 * indexes the list with the current index, so the list must be non-empty and the index inside it
 * before a level is read.
 */
#include "Runtime/Player/QualitySettings.h"

#include <algorithm>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
const char kQualityPreference[] = "OrvunGraphicsQuality";

struct BuiltinLevel
{
    const char* name;
    int pixelLightCount, shadows, shadowResolution, shadowCascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
    bool softParticles, softVegetation;
    int vSyncCount;
    float lodBias;
    int particleRaycastBudget;
};

// In order of increasing quality; the fields not listed keep the level defaults.
const BuiltinLevel kBuiltinLevels[] = {
    {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 4},
    {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 16},
    {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 64},
    {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 256},
    {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 1024},
    {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 4096},
};
// ResetDefaults and MakeBuiltinLevel index the table by this count, so a row added or removed
// without changing the constant stops the build.
static_assert(sizeof(kBuiltinLevels) / sizeof(kBuiltinLevels[0]) == QualitySettings::kBuiltinLevelCount,
              "one row per built-in level");

int ClampInt(int value, int minimum, int maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

// 1, 2 or 4.
int ClampPowerOfTwoUpToFour(int value)
{
    value = ClampInt(value, 1, 4);
    // 3 is the only value left in 1 to 4 that is no power of two, and it goes down: 0 gives 1, 3
    // gives 2, 9 gives 4.
    return value == 3 ? 2 : value;
}

// Rounds down to a sample count of 0, 2, 4 or 8. One sample counts as off: 1 gives 0, 3 gives 2, 7
// gives 4 and 16 gives 8.
int ClampAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}
// The table has no columns for shadowProjection and maximumLODLevel, so these stay at 1 and 0 from
// the struct's initializers.
QualitySetting MakeBuiltinLevel(int index)
{
    const BuiltinLevel& row = kBuiltinLevels[index];
    QualitySetting level;
    level.name = row.name;
    level.pixelLightCount = row.pixelLightCount;
    level.shadows = row.shadows;
    level.shadowResolution = row.shadowResolution;
    level.shadowCascades = row.shadowCascades;
    level.shadowDistance = row.shadowDistance;
    level.blendWeights = row.blendWeights;
    level.textureQuality = row.textureQuality;
    level.anisotropicTextures = row.anisotropicTextures;
    level.antiAliasing = row.antiAliasing;
    level.softParticles = row.softParticles;
    level.softVegetation = row.softVegetation;
    level.vSyncCount = row.vSyncCount;
    level.lodBias = row.lodBias;
    level.particleRaycastBudget = row.particleRaycastBudget;
    return level;
}
}  // namespace

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // Read before the levels, so the index cannot be checked against their count here; OnLoaded
    // does that afterwards.
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaFlagScriptField);
    // A stored list replaces the levels wholesale; new levels start from the defaults.
    if (transfer.IsReading())
        m_QualitySettings.clear();
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaFlagScriptField);
    if (transfer.IsReading())
        m_QualitySettings.shrink_to_fit();
    TRANSFER(m_StrippedMaximumLODLevel);
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySetting::Clamp()
{
    pixelLightCount = std::max(0, pixelLightCount);
    shadows = ClampInt(shadows, 0, 2);
    shadowResolution = ClampInt(shadowResolution, 0, 3);
    shadowProjection = ClampInt(shadowProjection, 0, 1);
    shadowCascades = ClampPowerOfTwoUpToFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    // Written so that NaN becomes 0 too.
    shadowDistance = shadowDistance > 0.0f ? shadowDistance : 0.0f;
    blendWeights = ClampPowerOfTwoUpToFour(blendWeights);
    textureQuality = ClampInt(textureQuality, 0, 10);
    anisotropicTextures = ClampInt(anisotropicTextures, 0, 3);
    vSyncCount = ClampInt(vSyncCount, 0, 2);
    // The same form as for the shadow distance: a comparison with NaN is false, so a NaN bias
    // becomes 0.
    lodBias = lodBias > 0.0f ? lodBias : 0.0f;
    maximumLODLevel = ClampInt(maximumLODLevel, 0, 7);
}

void QualitySettings::ResetDefaults()
{
    m_QualitySettings.clear();
    for (int index = 0; index < kBuiltinLevelCount; ++index)
        m_QualitySettings.push_back(MakeBuiltinLevel(index));
    m_CurrentQuality = kGoodLevel;
}

void QualitySettings::CheckConsistency()
{
    // One "Good" level is added before the index is clamped. With an empty list the upper bound
    // below would be -1, and so would the index.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeBuiltinLevel(kGoodLevel));
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, GetQualitySettingsCount() - 1);
}

void QualitySettings::OnLoaded(int)
{
    // A file without levels must not leave the current level pointing at nothing.
    if (m_QualitySettings.empty())
        CheckConsistency();
    // The stored level is handed over as the value to use when no preference has been saved.
    const int preferred = GetIntPreference(kQualityPreference, m_CurrentQuality);
    // A preference can come from a longer list of levels: a saved 5 with three levels left selects
    // 2.
    m_CurrentQuality = ClampInt(preferred, 0, GetQualitySettingsCount() - 1);
    ApplySettings(-1, false);
}

std::vector<std::string> QualitySettings::GetQualityLevelNames() const
{
    std::vector<std::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    // Taken before the index changes, since ApplySettings compares the old level with the new one.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = ClampInt(index, 0, GetQualitySettingsCount() - 1);
    // The clamped index is saved, not the requested one: 9 with six levels saves 5.
    SetIntPreference(kQualityPreference, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const SettingsHooks& hooks = GetSettingsHooks();
    const QualitySetting& level = GetCurrentQualitySetting();
    CallService(hooks.setAnisoFilteringMode, level.anisotropicTextures);
    CallService(hooks.setMasterTextureLimit, level.textureQuality, true);
    // The larger of the two limits wins: a level's 0 with a stripped maximum of 2 passes 2.
    CallService(hooks.setLODParameters, level.lodBias, std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    if (!applyExpensiveChanges)
        return;
    // The display surface only changes with anti-aliasing or vertical sync.
    if (previousIndex >= 0 && previousIndex < GetQualitySettingsCount())
    {
        // From "Beautiful" to "Fantastic" both values stay at 2 and 1, so the surface is kept.
        // From "Simple" to "Good" vertical sync goes from 0 to 1 and the surface is requested
        // again. A previous index outside the list skips this comparison and always requests it.
        const QualitySetting& previous = m_QualitySettings[previousIndex];
        if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
            return;
    }
    CallService(hooks.requestCurrentResolution);
}

// The member pointer selects the field, so one body serves the int and float setters. An equal
// value returns early and calls no hook. Otherwise the raw value is stored and CheckConsistency
// clamps it before it is used: SetAntiAliasing(5) stores 5, which becomes 4 before the resolution
// request.
template <class T>
void QualitySettings::ChangeCurrent(T QualitySetting::*field, T value, bool affectsDisplaySurface)
{
    if (Current().*field == value)
        return;
    Current().*field = value;
    CheckConsistency();
    if (!affectsDisplaySurface)
    {
        // The index -1 and the false flag stop ApplySettings after the texture and LOD hooks, so
        // the display surface is left alone.
        ApplySettings(-1, false);
        return;
    }
    CallService(GetSettingsHooks().requestCurrentResolution);
}

void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
}

void QualitySettings::SetShadowProjection(int projection)
{
    // Written without ChangeCurrent, so the setter clamps the value itself; no hook is called for
    // this field.
    Current().shadowProjection = ClampInt(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ClampPowerOfTwoUpToFour(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negative distances.
    Current().shadowDistance = std::max(0.0f, distance);
}

void QualitySettings::SetSoftVegetation(bool soft)
{
    Current().softVegetation = soft;
}

void QualitySettings::SetVSyncCount(int count)
{
    // True because the display surface is made with the vertical sync and anti-aliasing values.
    ChangeCurrent(&QualitySetting::vSyncCount, count, true);
}

void QualitySettings::SetAntiAliasing(int samples)
{
    ChangeCurrent(&QualitySetting::antiAliasing, samples, true);
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    ChangeCurrent(&QualitySetting::anisotropicTextures, mode, false);
}

void QualitySettings::SetLODBias(float bias)
{
    ChangeCurrent(&QualitySetting::lodBias, bias, false);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    ChangeCurrent(&QualitySetting::maximumLODLevel, level, false);
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    ChangeCurrent(&QualitySetting::particleRaycastBudget, budget, false);
}

void QualitySettings::SetBlendWeights(int weights)
{
    ChangeCurrent(&QualitySetting::blendWeights, weights, false);
}

void QualitySettings::SetTextureQuality(int quality)
{
    ChangeCurrent(&QualitySetting::textureQuality, quality, false);
}

QualitySettings& GetQualitySettings()
{
    // The result is dereferenced at once, so the manager must already be in its slot; code that
    // may run earlier uses the pointer version below.
    return *static_cast<QualitySettings*>(GetGameManager(kQualitySettingsSlot));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetGameManagerIfExists(kQualitySettingsSlot));
}
