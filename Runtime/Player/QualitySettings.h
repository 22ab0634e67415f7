#pragma once
// Named quality levels and the current one. Applying a level sets the texture limits, anisotropic
// filtering and LOD parameters, and on request the display surface; the rest of the engine reads
// the current level's fields directly.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"

// One quality level; the defaults are those of the built-in level "Fastest".
struct QualitySetting
{
    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    // Mip levels skipped for all textures.
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Brings every field into its valid range.
    void Clamp();
};

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kMetaFlagScriptField);
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", kMetaFlagScriptField);
    transfer.Transfer(shadows, "shadows", kMetaFlagScriptField);
    transfer.Transfer(shadowResolution, "shadowResolution", kMetaFlagScriptField);
    transfer.Transfer(shadowProjection, "shadowProjection", kMetaFlagScriptField);
    transfer.Transfer(shadowCascades, "shadowCascades", kMetaFlagScriptField);
    transfer.Transfer(shadowDistance, "shadowDistance", kMetaFlagScriptField);
    transfer.Transfer(blendWeights, "blendWeights", kMetaFlagScriptField);
    transfer.Transfer(textureQuality, "textureQuality", kMetaFlagScriptField);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kMetaFlagScriptField);
    transfer.Transfer(antiAliasing, "antiAliasing", kMetaFlagScriptField);
    transfer.Transfer(softParticles, "softParticles", kMetaFlagScriptField);
    transfer.Transfer(softVegetation, "softVegetation", kMetaFlagScriptField | kMetaFlagHidden);
    transfer.Align();
    // Stored after the two flags although it precedes them in memory.
    transfer.Transfer(vSyncCount, "vSyncCount", kMetaFlagScriptField);
    transfer.Transfer(lodBias, "lodBias", kMetaFlagScriptField);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kMetaFlagScriptField);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kMetaFlagScriptField);
    transfer.Align();
}

class QualitySettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::QualitySettings;
    static constexpr int kBuiltinLevelCount = 6;
    static constexpr int kGoodLevel = 3;

    // Empty: a new object gets its levels from ResetDefaults, a loaded one from its file.
    explicit QualitySettings(MemoryLabel label) : GlobalGameManager(label) {}
    ~QualitySettings() override = default;

    // The player preference "OrvunGraphicsQuality" overrides the stored current level.
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    // The six built-in levels with "Good" current.
    void ResetDefaults() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(QualitySettings)


    const QualitySetting& GetCurrentQualitySetting() const { return m_QualitySettings[m_CurrentQuality]; }
    float GetCurrentShadowDistance() const { return GetCurrentQualitySetting().shadowDistance; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetQualitySettingsCount() const { return static_cast<int>(m_QualitySettings.size()); }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    std::vector<std::string> GetQualityLevelNames() const;

    // Clamps the index into the levels, stores it as the player preference and applies the level.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // previousIndex -1 (always with the flag off) applies only the cheap settings.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    // Setters of the current level's fields.
    void SetPixelLightCount(int count);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetSoftVegetation(bool soft);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetTextureQuality(int quality);

private:
    QualitySetting& Current() { return m_QualitySettings[m_CurrentQuality]; }
    // Stores a changed value, repairs the level and applies what the change affects.
    template <class T>
    void ChangeCurrent(T QualitySetting::*field, T value, bool affectsDisplaySurface);

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};


QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
