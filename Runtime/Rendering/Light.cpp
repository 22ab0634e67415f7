/*
 * Keeps a light's settings together with the values derived from them, and hands them to the
 * device for per-pixel or per-vertex lighting. Precalc derives the cookie, keyword, final color
 * and spot factors and refreshes the halo and flare; the vertex light record is built lazily and
 * guarded by m_VertexLightValid. A registered light sits in the manager's circular list, and a
 * light outside it has neither halo nor flare. World position and matrix are cached by
 * RefreshWorldMatrix, so it has to run before the steps that read them.
 */
#include "Runtime/Rendering/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
// The light keywords are the first five built-in keywords, in the order of the keyword indices.
constexpr int kLightKeywordCount = 5;
constexpr int kLightKeywordSpot = 0;
constexpr int kLightKeywordDirectional = 1;
constexpr int kLightKeywordDirectionalCookie = 2;
constexpr int kLightKeywordPoint = 3;
constexpr int kLightKeywordPointCookie = 4;

// A light's flare is never hidden or shown by what is in layers 1 and 2.
constexpr UInt32 kLightFlareIgnoreLayers = 6;

LightManager* gLightManager = nullptr;

void OnLightTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}
}  // namespace

template <class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kMetaFlagScriptField);
    TRANSFER(m_Resolution);
    TRANSFER(m_Strength);
    TRANSFER(m_Bias);
    TRANSFER(m_Softness);
    TRANSFER(m_SoftnessFade);
}

Light::Light(MemoryLabel label) : Behaviour(label)
{
    m_WorldToLocalMatrix.SetIdentity();
    m_VertexLight.position = Vector3f::zero;
    m_VertexLight.spotDirection = Vector3f(0, 0, 1);
    m_VertexLight.color = ColorRGBA(0, 0, 0, 1);
    m_VertexLight.range = 0.0f;
    m_VertexLight.quadAtten = 0.0f;
    m_VertexLight.spotAngle = 0.0f;
    m_VertexLight.type = kLightDirectional;
}

Light::~Light()
{
    if (gLightManager)
        gLightManager->RemoveLight(this);
    // Destroyed without unregistering first: no entry may outlive the light.
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
    if (m_FlareHandle != -1)
        FlareManager::Get().DeleteFlare(m_FlareHandle);
}

void Light::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnLightTransformChanged, kMessageIntParameter);
}

void Light::Reset()
{
    Super::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBA(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Lightmapping = kLightBakeMixed;
    // Cotangent and inverse cosine of 15 degrees, half of the 30-degree spot angle above, as
    // Precalc would compute them.
    m_CotanHalfSpotAngle = 3.7320508f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_DrawHalo = false;
    m_Type = kLightPoint;
    m_CullingMask.m_Bits = ~0u;
}

// A point light needs a cube cookie, the other types a flat one, and a spot light a square one; a
// cookie that does not fit is dropped. One that does not resolve is not tested and keeps its
// reference.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie.Get())
    {
        const bool cube = cookie->GetClassID() == ClassID::Cubemap;
        if (m_Type == kLightPoint && !cube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type != kLightPoint && cube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->ImageWidth() != cookie->ImageHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Range = std::max(0.0f, m_Range);
    // The half angle stays within 0.5 to 89.5 degrees, so Precalc divides by neither a zero sine
    // nor a zero cosine.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(0.0f, m_CookieSize);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", kMetaFlagScriptField);
    transfer.Transfer(m_Color, "m_Color", kMetaFlagScriptField);
    TRANSFER(m_Intensity);
    transfer.Transfer(m_Range, "m_Range", kMetaFlagScriptField);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kMetaFlagScriptField);
    TRANSFER(m_CookieSize);
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kMetaFlagScriptField);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", kLoadingThreadTransfer);
    // The two bools before this can leave the stream off its alignment, so it is padded before the
    // next field.
    transfer.Align();
    TRANSFER(m_Flare);
    TRANSFER(m_RenderMode);
    TRANSFER(m_CullingMask);
    TRANSFER(m_Lightmapping);
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Orvun::GameObject* gameObject = GetGameObject();
    if ((mode & 1) == 0 && GetEnabled() && gameObject && gameObject->IsActive())
        RefreshWorldMatrix();
    m_VertexLightValid = false;
    Precalc();
}

// The light joins the list before the halo and flare are updated, since both are created just for
// a registered light.
void Light::RegisterWithManager()
{
    RefreshWorldMatrix();
    if (gLightManager)
        gLightManager->AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

void Light::UnregisterFromManager()
{
    if (gLightManager)
        gLightManager->RemoveLight(this);
    UpdateHalo();
    UpdateFlare();
}

// Creates, updates or deletes the halo so that it matches the current state, and can be called
// again at no harm. When the halo manager is gone, the handle is simply forgotten.
void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    if (m_DrawHalo && IsRegistered() && halos)
    {
        const RenderSettings* settings = GetRenderSettings();
        const float strength = settings ? settings->GetHaloStrength() : 0.0f;
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        if (m_HaloHandle == 0)
            return;
        // The color's alpha enters twice in the halo's alpha: with strength 0.5, intensity 1 and
        // alpha 0.5, scale is 0.25 and the halo's alpha 0.125.
        const float scale = strength * m_Intensity * m_Color.a;
        const ColorRGBABytes color =
            ColorRGBABytes::FromFloats(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale);
        const Orvun::GameObject* gameObject = GetGameObject();
        halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, strength * m_Range,
                          1u << (gameObject ? gameObject->GetLayer() : 0));
        return;
    }
    if (m_HaloHandle != 0 && halos)
        halos->DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

// Uses m_FinalColor, so Precalc must have run with the current settings. A flare that does not
// resolve counts as none and its entry is deleted.
void Light::UpdateFlare()
{
    FlareManager& flares = FlareManager::Get();
    if (m_Flare.Get() && IsRegistered())
    {
        const bool directional = m_Type == kLightDirectional;
        // For a directional light this holds a direction instead of a point, and the directional
        // flag passed below tells the two apart.
        const Vector3f position = directional ? GetWorldForward() : m_WorldPosition;
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* settings = GetRenderSettings();
        const Orvun::GameObject* gameObject = GetGameObject();
        flares.UpdateFlare(m_FlareHandle, m_Flare.GetInstanceID(), position, directional,
                           settings ? settings->GetFlareStrength() : 1.0f, m_FinalColor,
                           settings ? settings->GetFlareFadeSpeed() : 3.0f,
                           1u << (gameObject ? gameObject->GetLayer() : 0), kLightFlareIgnoreLayers);
        return;
    }
    if (m_FlareHandle != -1)
        flares.DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

// An unregistered light just drops its vertex record here; RegisterWithManager reads the transform
// again later.
void Light::OnTransformChanged()
{
    if (IsRegistered())
    {
        RefreshWorldMatrix();
        Precalc();
    }
    m_VertexLightValid = false;
}

void Light::RefreshWorldMatrix()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return;
    // Scale is left out so that m_Range and m_CookieSize keep their length in world units.
    m_WorldToLocalMatrix = transform->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = transform->GetPosition();
}

Vector3f Light::GetWorldForward() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

Matrix4x4f Light::GetLocalToWorldMatrix() const
{
    Matrix4x4f localToWorld;
    Matrix4x4f::InvertAffine(m_WorldToLocalMatrix, localToWorld);
    return localToWorld;
}

ColorRGBA Light::GetColorInActiveColorSpace() const
{
    return InActiveColorSpace(m_Color);
}

void Light::Precalc()
{
    switch (m_Type)
    {
    case kLightSpot:
    {
        Texture* cookie = m_Cookie.Get();
        // A spot light without its own cookie takes the one from the render settings, so a single
        // keyword serves both cases.
        if (!cookie)
            if (RenderSettings* settings = GetRenderSettings())
                cookie = settings->GetSpotCookie();
        m_EffectiveCookie = PPtr<Texture>(cookie);
        m_TextureMode = kLightTextureProjected;
        m_Keyword = kLightKeywordSpot;
        break;
    }
    case kLightDirectional:
        m_EffectiveCookie = m_Cookie;
        m_TextureMode = m_Cookie.GetInstanceID() ? kLightTextureTiled : kLightTextureNone;
        m_Keyword = m_Cookie.GetInstanceID() ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightPoint:
        // Without a cookie the attenuation table takes the texture slot. The test is on the
        // reference's ID, so a cookie that is set but does not resolve does not bring the table
        // back.
        m_EffectiveCookie = m_Cookie.GetInstanceID() ? m_Cookie : PPtr<Texture>(GetAttenuationTableTexture());
        m_TextureMode = kLightTextureRanged;
        m_Keyword = m_Cookie.GetInstanceID() ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    default:
        break;
    }
    const ColorRGBA c = GetColorInActiveColorSpace();
    m_FinalColor = ColorRGBA(c.r * m_Intensity, c.g * m_Intensity, c.b * m_Intensity, c.a * m_Intensity);
    // Half the angle in radians: 30 degrees gives 0.2618, a cotangent of 3.732 and an inverse
    // cosine of 1.035.
    const double halfAngle = m_SpotAngle * 0.5 / 360.0 * 2.0 * M_PI;
    m_CotanHalfSpotAngle = float(std::cos(halfAngle) / std::sin(halfAngle));
    m_InvCosHalfSpotAngle = float(1.0 / std::cos(halfAngle));
    UpdateHalo();
    UpdateFlare();
}

// Precalc renews its values at once, while the vertex record is only marked and rebuilt at its
// next use.
void Light::SettingsChanged()
{
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetType(int type)
{
    m_Type = type;
    SettingsChanged();
}

void Light::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    SettingsChanged();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    SettingsChanged();
}

void Light::SetRange(float range)
{
    m_Range = range;
    SettingsChanged();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    SettingsChanged();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    SettingsChanged();
}

void Light::SetCookie(Texture* cookie)
{
    const PPtr<Texture> reference(cookie);
    if (reference.GetInstanceID() == m_Cookie.GetInstanceID())
        return;
    m_Cookie = reference;
    // May drop the new cookie again, for example a flat texture on a point light; Precalc then
    // picks the fallback.
    CheckConsistency();
    Precalc();
}

void Light::SetFlare(int flareInstanceID)
{
    if (m_Flare.GetInstanceID() == flareInstanceID)
        return;
    m_Flare = FlareReference(flareInstanceID);
    UpdateFlare();
}

void Light::SetDrawHalo(bool drawHalo)
{
    m_DrawHalo = drawHalo;
    UpdateHalo();
}

void Light::SetShadows(const ShadowSettings& shadows)
{
    m_Shadows = shadows;
    m_VertexLightValid = false;
}

void Light::CheckSettings()
{
    // The limits go first so that Precalc works from the clamped spot angle.
    CheckConsistency();
    SettingsChanged();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    m_VertexLightValid = false;
}

void Light::SetLightmappingMode(int mode)
{
    m_Lightmapping = mode;
    m_VertexLightValid = false;
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    if (m_ActuallyLightmapped == lightmapped)
        return;
    m_ActuallyLightmapped = lightmapped;
    m_VertexLightValid = false;
}

// A resolution of -1 defers to the current quality setting; without quality settings the answer is
// 0.
int Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality ? quality->GetCurrentQualitySetting().shadowResolution : 0;
}

// ComputeLightMatrix divides by m_Range for spot and point lights, so a range near zero is ruled
// out here; the spot limit is the stricter one. Other types are not judged by their range.
bool Light::IsRenderable() const
{
    switch (m_Type)
    {
    case kLightSpot:
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case kLightPoint:
        return m_Range >= 1e-8f;
    default:
        return true;
    }
}

Texture* Light::GetEffectiveCookie() const
{
    return m_EffectiveCookie.Get();
}

// Needs Precalc's results. Without a cookie the global texture is not set here and keeps its
// earlier value.
void Light::SetLightColorAndCookie(float scale) const
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    const ColorRGBA c = m_FinalColor;
    device->GetBuiltinParamValues().SetVectorParam(kShaderVecPixelLightColor0,
                                                   Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale));
    if (Texture* cookie = GetEffectiveCookie())
        ShaderLab::SetGlobalTexture("_LightTexture0", cookie);
}

// The keyword set is global and may still hold the previous light's keyword, so all five are
// cleared before one is enabled.
void Light::SetLightKeyword() const
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    for (int k = 0; k < kLightKeywordCount; ++k)
        keywords.Disable(k);
    keywords.Enable(m_Keyword);
}

// Maps world space to the light's texture space: worldToLight applies first, then the texture
// step. The two arguments must be different objects, as out is overwritten before worldToLight is
// read. On false, out is untouched.
bool Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    Matrix4x4f texture;
    switch (m_TextureMode)
    {
    case kLightTextureProjected:
    {
        Matrix4x4f projection;
        projection.SetIdentity();
        // The last row makes w = 2 * z / cotangent, so dividing by w spreads the cone over -0.5 to
        // 0.5. At a 90-degree angle the cotangent is 1, and a point on the edge with x = z gives z
        // / 2z = 0.5.
        projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        const float inverseRange = 1.0f / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        texture = projection;
        texture *= scale;
        break;
    }
    case kLightTextureRanged:
    {
        // A point at the full range ends up at length 1: with range 10, one 5 units away has
        // length 0.5.
        const float inverseRange = 1.0f / m_Range;
        texture.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        break;
    }
    case kLightTextureTiled:
    {
        const float inverseSize = 1.0f / m_CookieSize;
        texture.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        // A size of 10 scales x and y by 0.1; the zero for z makes the pattern the same at each
        // depth.
        texture.Scale(Vector3f(inverseSize, inverseSize, 0.0f));
        break;
    }
    default:
        return false;
    }
    out = texture;
    out *= worldToLight;
    return true;
}

void Light::SetupPixelLight(float fade) const
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    if (m_Type == kLightDirectional)
    {
        // The fourth component tells the kinds apart: 0 goes with a direction towards the light, 1
        // with a position.
        const Vector3f towards = -GetWorldForward();
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(towards.x, towards.y, towards.z, 0.0f));
    }
    else
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0,
                              Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f));
    Matrix4x4f lightMatrix;
    if (ComputeLightMatrix(m_WorldToLocalMatrix, lightMatrix))
        values.SetMatrixParam(kShaderStoredMatLightMatrix, lightMatrix);
    SetLightKeyword();
    SetLightColorAndCookie(fade);
}

const GfxVertexLight& Light::FillVertexLightRecord()
{
    if (m_VertexLightValid)
        return m_VertexLight;
    // Attenuation times squared distance comes to 25 at the full range: a range of 10 gives 0.25.
    // A range of 0 gives no attenuation instead of a division by zero.
    const float attenuation = m_Range > 0.0f ? 25.0f / (m_Range * m_Range) : 0.0f;
    switch (m_Type)
    {
    case kLightSpot:
        m_VertexLight.position = m_WorldPosition;
        m_VertexLight.spotDirection = GetWorldForward();
        m_VertexLight.spotAngle = m_SpotAngle;
        m_VertexLight.quadAtten = attenuation;
        break;
    case kLightDirectional:
        m_VertexLight.position = GetWorldForward();
        m_VertexLight.spotDirection = Vector3f(1, 0, 0);
        m_VertexLight.quadAtten = 0.0f;
        m_VertexLight.spotAngle = -1.0f;
        break;
    case kLightPoint:
        m_VertexLight.position = m_WorldPosition;
        m_VertexLight.spotDirection = Vector3f(1, 0, 0);
        m_VertexLight.quadAtten = attenuation;
        m_VertexLight.spotAngle = -1.0f;
        break;
    // An area light keeps the position, direction, attenuation and angle already in the record,
    // which start out with the constructor's values.
    case kLightArea:
        break;
    default:
        ErrorStringObject("Unsupported light type", GetInstanceID());
        break;
    }
    m_VertexLight.type = m_Type;
    m_VertexLight.color = m_FinalColor;
    m_VertexLight.range = m_Range;
    // Set even for an unsupported type, so its error is logged once until the record is dropped
    // again, not at each use.
    m_VertexLightValid = true;
    return m_VertexLight;
}

void Light::ApplyVertexLight(int index, float scale)
{
    // A copy, so that the scale does not reach the cached record. Alpha is not scaled.
    GfxVertexLight record = FillVertexLightRecord();
    record.color.r = m_FinalColor.r * scale;
    record.color.g = m_FinalColor.g * scale;
    record.color.b = m_FinalColor.b * scale;
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetLight(index, record);
}

LightManager::~LightManager()
{
    // RemoveLight advances m_First and clears it with the last light, which ends the loop; the
    // lights are unlinked, not deleted.
    while (m_First)
        RemoveLight(m_First);
}

// The list is circular, so m_First->m_Prev is its end and appending needs no walk. Removing first
// keeps a light from being linked or counted twice, and moves one already listed to the end.
void LightManager::AddLight(Light* light)
{
    RemoveLight(light);
    if (!m_First)
    {
        m_First = light;
        light->m_Prev = light->m_Next = light;
    }
    else
    {
        Light* last = m_First->m_Prev;
        light->m_Prev = last;
        light->m_Next = m_First;
        last->m_Next = light;
        m_First->m_Prev = light;
    }
    ++m_Count;
}

void LightManager::RemoveLight(Light* light)
{
    // A null m_Next marks a light outside the list; a lone light points to itself.
    if (!light->m_Next)
        return;
    if (light->m_Next == light)
        m_First = nullptr;
    else
    {
        light->m_Prev->m_Next = light->m_Next;
        light->m_Next->m_Prev = light->m_Prev;
        if (m_First == light)
            m_First = light->m_Next;
    }
    light->m_Prev = light->m_Next = nullptr;
    --m_Count;
}

std::vector<Light*> LightManager::GetAllLights() const
{
    std::vector<Light*> lights;
    lights.reserve(m_Count);
    if (Light* light = m_First)
        do
        {
            lights.push_back(light);
            light = light->m_Next;
        } while (light != m_First);
    return lights;
}

std::vector<Light*> LightManager::GetLightsOfType(int type, int layer) const
{
    std::vector<Light*> lights;
    // Shifting by a count outside 0 to 31 is undefined, so such a layer matches no light.
    if (layer < 0 || layer > 31)
        return lights;
    const UInt32 layerBit = 1u << layer;
    for (Light* light : GetAllLights())
        if (light->GetType() == type && (light->GetCullingMask() & layerBit))
            lights.push_back(light);
    return lights;
}

void LightManager::Create()
{
    if (!gLightManager)
        gLightManager = new LightManager();
}

void LightManager::Destroy()
{
    delete gLightManager;
    // Lights destroyed after this see null and skip RemoveLight.
    gLightManager = nullptr;
}

LightManager* GetLightManagerPointer()
{
    return gLightManager;
}

void SetupVertexLights(const std::vector<Light*>& lights)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
    int index = 0;
    // Null entries take no slot: for A, null, B the lights go to 0 and 1 and DisableLights gets 2.
    for (Light* light : lights)
        if (light)
            light->ApplyVertexLight(index++, 1.0f);
    device->DisableLights(index);
}
