/*
 * Keeps a texture's sampler settings in step with the device and with the shader environments that
 * show it. A changed setting goes through ChangeSetting to ApplySamplerSettings, which pushes
 * filter, wrap and anisotropy to the device and the mip bias to the environments. The anisotropy
 * limits and the master texture limit live in one process-wide struct, and changing them walks
 * over the live textures to apply or upload them again. Environments and textures point at each
 * other, so both sides are updated together.
 */
#include "Runtime/Graphics/Texture.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureEnvironmentLink.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// These two values are also what SetGlobalAnisoLimits puts in place of a -1.
constexpr int kDefaultForcedMinAniso = 9;
constexpr int kDefaultForcedMaxAniso = 16;

// State shared by all textures. The forced limits are the configured range; the user limits are
// what EffectiveAnisotropy reads, and SetAnisoFilteringMode derives them from the mode and the
// forced limits.
struct GlobalTextureSettings
{
    int anisoFilteringMode = 1;
    int forcedMinAniso = kDefaultForcedMinAniso;
    int forcedMaxAniso = kDefaultForcedMaxAniso;
    int userMinAniso = 1;
    int userMaxAniso = 16;
    int masterTextureLimit = 0;
    void (*proceduralReload)(bool unload, bool upload) = nullptr;
};

GlobalTextureSettings s_Globals;

void ReloadProcedural(bool unload, bool upload)
{
    if (s_Globals.proceduralReload)
        s_Globals.proceduralReload(unload, upload);
}
}  // namespace

std::vector<Texture*> LiveTextures()
{
    // The result is a snapshot of plain pointers that owns nothing, so it is good only while the
    // objects in it stay alive.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Texture::kClassID, &objects, false);
    std::vector<Texture*> textures;
    textures.reserve(objects.size());
    for (Object* object : objects)
        textures.push_back(static_cast<Texture*>(object));
    return textures;
}

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->GetEffectiveColorSpace() : -1;
}

TextureID CreateTextureID()
{
    // Without a device the ID comes straight from the static counter, so textures can be
    // constructed before a device exists.
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->CreateTextureID() : GfxDevice::NextTextureID();
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, int(kTexFilterTrilinear));
    m_WrapMode = std::clamp(m_WrapMode, 0, int(kTexWrapClamp));
}

int TextureSettings::EffectiveAnisotropy() const
{
    // Level 0 and nearest filtering opt out of the global limits. With limits 9 and 16, level 4
    // gives 9, level 12 gives 12 and level 0 gives 1; with limits 1 and 1, level 8 gives 1.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    return m_Aniso < s_Globals.userMinAniso ? s_Globals.userMinAniso : std::min(s_Globals.userMaxAniso, m_Aniso);
}

void TextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap) const
{
    // Without a device nothing is pushed; the values stay stored for a later call.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetTextureParams(texture, TextureDimension(dimension), TextureFilterMode(m_FilterMode),
                                 TextureWrapMode(m_WrapMode), EffectiveAnisotropy(), hasMipMap);
}

Texture::Texture(MemoryLabel label) : Super(label), m_TexID(CreateTextureID())
{
}

Texture::~Texture()
{
    // The class is named because a virtual call in a destructor no longer reaches the subclasses.
    // If a subclass has released already, the zero ID and the empty list make this call do nothing
    // more.
    Texture::ReleaseMainThreadResources();
}

template <class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    // The subclasses store the settings, lightmap format and colour space among their own fields.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture)

bool Texture::ReleaseMainThreadResources()
{
    if (m_TexID != 0)
    {
        // The map entry goes before the ID does, so that a freed ID no longer leads to this
        // object.
        TextureObjectMap::Erase(m_TexID);
        if (GfxDevice* device = CurrentGfxDevice())
            device->FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    // The environments outlive this call, so their pointers back to the texture are cleared before
    // the list is dropped.
    for (TextureEnvironmentLink* environment : m_TexEnvs)
        environment->SetTextureBackPointer(nullptr, -1);
    m_TexEnvs.clear();
    m_TexEnvs.shrink_to_fit();
    return true;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::ResetDefaults()
{
    Super::ResetDefaults();
    // The sampler settings are not reset here; Texture2D does that in its own override.
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySamplerSettings()
{
    // The device call carries no mip bias, so the bias reaches the environments through the
    // notification that follows.
    m_TextureSettings.Apply(m_TexID, GetTextureDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

template <class T>
void Texture::ChangeSetting(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    ApplySamplerSettings();
}

void Texture::SetFilterMode(int mode)
{
    ChangeSetting(m_TextureSettings.m_FilterMode, mode);
}

void Texture::SetWrapMode(int mode)
{
    ChangeSetting(m_TextureSettings.m_WrapMode, mode);
}

void Texture::SetAnisoLevel(int level)
{
    ChangeSetting(m_TextureSettings.m_Aniso, level);
}

void Texture::SetMipMapBias(float bias)
{
    ChangeSetting(m_TextureSettings.m_MipBias, bias);
}

void Texture::SetLightmapFormat(int format)
{
    ChangeSetting(m_LightmapFormat, format);
}

void Texture::SetStoredColorSpace(int space)
{
    ChangeSetting(m_ColorSpace, space);
}

void Texture::NotifyUVScaleChanged()
{
    // SetUVScale only stores the scale, so this has to be called afterwards for the environments
    // to see it.
    for (TextureEnvironmentLink* environment : m_TexEnvs)
        environment->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::NotifyMipBiasChanged()
{
    for (TextureEnvironmentLink* environment : m_TexEnvs)
        environment->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::AddTexEnvUser(TextureEnvironmentLink* environment)
{
    // The size before the push is the slot the environment is about to take. It is stored there so
    // that removal needs no search.
    environment->SetTextureBackPointer(this, int(m_TexEnvs.size()));
    m_TexEnvs.push_back(environment);
}

void Texture::RemoveTexEnvUser(TextureEnvironmentLink* environment, int index)
{
    // The index must be the one last given through the back pointer; checking the slot's content
    // catches an outdated index before it removes another user.
    if (index < 0 || size_t(index) >= m_TexEnvs.size() || m_TexEnvs[size_t(index)] != environment)
    {
        ErrorStringObject("A texture environment left a texture it was not registered with", GetInstanceID());
        return;
    }
    // The last entry fills the gap and learns its new index: removing A at 0 from A, B, C leaves
    // C, B. If the leaving environment is itself the last, the next line points it back at this
    // texture, so its own pointer must be cleared at the very end.
    m_TexEnvs[size_t(index)] = m_TexEnvs.back();
    m_TexEnvs[size_t(index)]->SetTextureBackPointer(this, index);
    m_TexEnvs.pop_back();
    environment->SetTextureBackPointer(nullptr, -1);
}

uintptr_t Texture::GetNativeTexturePtr() const
{
    const GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetNativeTexturePointer(m_TexID) : 0;
}

uint32_t Texture::GetNativeTextureID() const
{
    const GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetNativeTextureID(m_TexID) : 0;
}

void Texture::ApplyToAllTextures()
{
    for (Texture* texture : LiveTextures())
        texture->ApplySamplerSettings();
}

void Texture::SetAnisoFilteringMode(int mode, bool force)
{
    if (mode == s_Globals.anisoFilteringMode && !force)
        return;
    s_Globals.anisoFilteringMode = mode;
    // Mode 2 raises low levels to the forced minimum, mode 0 holds everything at 1, and other
    // modes only cap at the forced maximum.
    if (mode == 2)
        SetUserAnisoLimits(s_Globals.forcedMinAniso, s_Globals.forcedMaxAniso);
    else if (mode == 0)
        SetUserAnisoLimits(1, 1);
    else
        SetUserAnisoLimits(1, s_Globals.forcedMaxAniso);
    // Has to follow the new limits, which each texture reads while it applies its settings.
    ApplyToAllTextures();
}

int Texture::GetAnisoFilteringMode()
{
    return s_Globals.anisoFilteringMode;
}

void Texture::SetGlobalAnisoLimits(int minimum, int maximum)
{
    // Each bound falls back to its default separately, so (-1, 8) means 9 and 8.
    if (minimum == -1)
        minimum = kDefaultForcedMinAniso;
    if (maximum == -1)
        maximum = kDefaultForcedMaxAniso;
    if (minimum == s_Globals.forcedMinAniso && maximum == s_Globals.forcedMaxAniso)
        return;
    s_Globals.forcedMinAniso = minimum;
    s_Globals.forcedMaxAniso = maximum;
    // The mode has not changed, so without force the call would return early and the user limits
    // would keep the old range.
    SetAnisoFilteringMode(s_Globals.anisoFilteringMode, true);
}

void Texture::SetUserAnisoLimits(int minimum, int maximum)
{
    // Only the limits are stored here; SetAnisoFilteringMode applies them to the live textures
    // afterwards.
    s_Globals.userMinAniso = minimum;
    s_Globals.userMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetUserAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_Globals.userMinAniso;
    maximum = s_Globals.userMaxAniso;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_Globals.masterTextureLimit)
        return;
    // Without a reload the new limit counts from each texture's next upload.
    s_Globals.masterTextureLimit = limit;
    if (!reload)
        return;
    for (Texture* texture : LiveTextures())
    {
        // With false, a texture that cannot be loaded again keeps its device copy.
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    ReloadProcedural(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return s_Globals.masterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool upload)
{
    for (Texture* texture : LiveTextures())
    {
        if (unload)
            texture->UnloadFromGfxDevice(false);
        if (upload)
            texture->UploadToGfxDevice();
    }
    ReloadProcedural(unload, upload);
}

void Texture::SetProceduralReload(void (*reload)(bool unload, bool upload))
{
    s_Globals.proceduralReload = reload;
}

void Texture::ResetGlobalSettings()
{
    // The callback is a registration by another module rather than a setting, so it survives the
    // reset.
    void (*const reload)(bool, bool) = s_Globals.proceduralReload;
    s_Globals = GlobalTextureSettings();
    s_Globals.proceduralReload = reload;
}
