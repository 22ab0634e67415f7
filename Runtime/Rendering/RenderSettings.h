#pragma once
// The per-scene look: fog, ambient light, the skybox, halo and flare strengths, the halo falloff
// texture and the default spot-light cookie. Loading it pushes fog and the light textures to the
// device and the global shader properties; the render loops read the ambient light every frame.

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/PPtr.h"

class Texture2D;
namespace Orvun
{
class Material;
}

class RenderSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int kClassID = ClassID::RenderSettings;

    explicit RenderSettings(MemoryLabel label) : LevelGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(RenderSettings)

    // The old field name and the light manager, which lives until the clean-up.
    static void InitializeClass();
    static void CleanupClass();

    // The fog mode of passes that leave it to the scene, and the device's fog values.
    void ApplyFogParams() const;
    // The device's fixed-function ambient: half the ambient light in the active colour space.
    void SetupAmbient() const;
    ColorRGBA GetAmbientLightInActiveColorSpace() const;
    // The scene's spot cookie, else the built-in one; null when neither exists.
    Texture2D* GetSpotCookie() const;
    float CalculateFlareFog(float distance) const;

    // The setters store without clamping; CheckConsistency clamps.
    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    const ColorRGBA& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBA& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start);
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end);
    const ColorRGBA& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBA& ambient);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }
    void SetSkyboxMaterial(int materialInstanceID) { m_SkyboxMaterial = PPtr<Orvun::Material>(materialInstanceID); }
    void SetSpotCookie(int textureInstanceID) { m_SpotCookie = PPtr<Texture2D>(textureInstanceID); }

private:
    bool m_Fog = false;
    ColorRGBA m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    int m_FogMode = 3;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBA m_AmbientLight = ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);
    PPtr<Orvun::Material> m_SkyboxMaterial;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// The current scene's settings, null when none is loaded.
RenderSettings* GetRenderSettings();

// An authored (gamma) colour as the project renders: rgb linear in linear space, alpha as it is.
ColorRGBA InActiveColorSpace(const ColorRGBA& color);
