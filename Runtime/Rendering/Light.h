#pragma once
// The scene light component. It keeps what the render loops read every frame (linear colour times
// intensity, the spot cone's trigonometry, the light's world matrix, the effective cookie and the
// light keyword) and, while enabled on an active game object, is listed by the light manager.
// With a halo or a flare set it also keeps an entry in the halo and flare managers.
// Main thread only.

#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera.h"

class Texture;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

enum LightBakeMode
{
    kLightBakeRealtime = 0,
    kLightBakeMixed = 1,
    kLightBakeBaked = 2,
};

// How the light's cookie is addressed by "_LightMatrix0".
enum LightTextureMode
{
    kLightTextureProjected = 0,
    kLightTextureRanged = 1,
    kLightTextureTiled = 2,
    kLightTextureNone = 3,
};

class Flare;
typedef PPtr<Flare> FlareReference;

struct ShadowSettings
{
    int m_Type = 0;
    // -1 takes the quality level's.
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Light : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Light;

    explicit Light(MemoryLabel label);
    ~Light() override;

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(Light)

    static void InitializeClass();

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void OnTransformChanged();

    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    int GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    void SetCookie(Texture* cookie);
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlare(int flareInstanceID);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool drawHalo);
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // The halo and flare entries follow the settings while the light is enabled on an active game
    // object, and are deleted otherwise.
    void UpdateHalo();
    void UpdateFlare();
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    void SetShadows(const ShadowSettings& shadows);
    int GetShadowType() const { return m_Shadows.m_Type; }
    void SetShadowType(int type) { m_Shadows.m_Type = type; }
    int GetShadowResolution() const;
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode);
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped);

    bool IsRenderable() const;
    // The consistency rules applied to the current settings, then the derived values recomputed.
    void CheckSettings();

    // Derived values.
    const ColorRGBA& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The light's place and turn without its scale.
    Matrix4x4f GetLocalToWorldMatrix() const;
    // The colour as authored, rgb in the active colour space, alpha as stored.
    ColorRGBA GetColorInActiveColorSpace() const;
    int GetEffectiveCookieInstanceID() const { return m_EffectiveCookie.GetInstanceID(); }
    Texture* GetEffectiveCookie() const;
    int GetTextureMode() const { return m_TextureMode; }
    int GetKeyword() const { return m_Keyword; }
    // The light transform's forward axis in world space.
    Vector3f GetWorldForward() const;

    // Shader constants of one light, written to the current device.
    void SetLightColorAndCookie(float scale) const;
    void SetLightKeyword() const;
    // False, writing nothing, for a light without a light texture.
    bool ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    void SetupPixelLight(float fade) const;
    const GfxVertexLight& FillVertexLightRecord();
    void ApplyVertexLight(int index, float scale);
    bool IsVertexLightRecordValid() const { return m_VertexLightValid; }

private:
    void RefreshWorldMatrix();
    void Precalc();
    // After a setter: the fixed-function record is stale and the derived values are recomputed.
    void SettingsChanged();

    int m_Type = kLightPoint;
    ColorRGBA m_Color = ColorRGBA(1, 1, 1, 1);
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    FlareReference m_Flare;
    int m_RenderMode = kLightRenderModeAuto;
    BitField m_CullingMask;
    int m_Lightmapping = kLightBakeMixed;

    Matrix4x4f m_WorldToLocalMatrix;
    Vector3f m_WorldPosition;
    ColorRGBA m_FinalColor;
    float m_CotanHalfSpotAngle = 3.7320508f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    PPtr<Texture> m_EffectiveCookie;
    int m_TextureMode = kLightTextureNone;
    int m_Keyword = 1;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    GfxVertexLight m_VertexLight;
    bool m_VertexLightValid = false;

    friend class LightManager;
    Light* m_Prev = nullptr;
    Light* m_Next = nullptr;
};

// The lights enabled on active game objects, in the order they registered (a light listed again
// moves to the end).
class LightManager
{
public:
    ~LightManager();

    void AddLight(Light* light);
    void RemoveLight(Light* light);
    bool Contains(const Light* light) const { return light->m_Next != nullptr; }
    // Every listed light of the type whose culling mask holds the layer, in list order.
    std::vector<Light*> GetLightsOfType(int type, int layer) const;
    std::vector<Light*> GetAllLights() const;
    int Count() const { return m_Count; }

    static void Create();
    static void Destroy();

private:
    Light* m_First = nullptr;
    int m_Count = 0;
};

// Null outside the render settings' class life.
LightManager* GetLightManagerPointer();

// The device's ambient from the render settings, then the lights as fixed-function lights 0 on,
// then the number of lights used.
void SetupVertexLights(const std::vector<Light*>& lights);
