/*
 * Keeps the scene's lightmap list and a flat table of texture IDs derived from it in step.
 * Loading, setting and appending each change the list first and then rebuild the whole table, so a
 * new path that changes m_Lightmaps must end the same way. The light-probe reference is checked by
 * class both when it is set and when it is read.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
int TextureIDOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Get();
    return texture ? int(texture->GetTextureID()) : 0;
}
}  // namespace

void LightmapSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    RebuildTextureIDs();
}

void LightmapSettings::RebuildTextureIDs()
{
    // Slot i owns entries i * 3 to i * 3 + 2, so slot 2 fills 6, 7 and 8. An unresolved reference
    // still takes its place as 0, which keeps later slots from shifting.
    m_TextureIDs.assign(m_Lightmaps.size() * 3, 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_TextureIDs[i * 3] = TextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_TextureIDs[i * 3 + 1] = TextureIDOf(m_Lightmaps[i].m_IndirectLightmap);
        m_TextureIDs[i * 3 + 2] = TextureIDOf(m_Lightmaps[i].m_ThirdLightmap);
    }
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int existing = int(m_Lightmaps.size());
    const int requested = int(lightmaps.size());
    int count = requested;
    if (existing + requested > kMaxLightmaps)
    {
        // With 250 stored and 10 requested this gives 4. A list already past the limit would give
        // a negative count, which the clamp turns into 0 so that the insert below is skipped.
        count = std::max(kMaxLightmaps - existing, 0);
        ErrorStringObject(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                       "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                       "get proper lightmaps.",
                                       requested, kMaxLightmaps, count),
                          GetInstanceID());
    }
    if (count <= 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildTextureIDs();
}

void LightmapSettings::SetLightProbes(Object* lightProbes)
{
    const bool isLightProbes =
        lightProbes && ClassRegistry::IsDerivedFrom(lightProbes->GetClassID(), ClassID::LightProbes);
    m_LightProbes.SetInstanceID(isLightProbes ? lightProbes->GetInstanceID() : 0);
}

Object* LightmapSettings::GetLightProbes() const
{
    // Checked again here because a loaded reference comes through Transfer and has not passed the
    // check in SetLightProbes.
    Object* object = m_LightProbes.Resolve();
    return object && ClassRegistry::IsDerivedFrom(object->GetClassID(), ClassID::LightProbes) ? object : nullptr;
}

// m_TextureIDs is left out: OnLoaded derives it again from the loaded references.
template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    TRANSFER(m_BakedColorSpace);
    TRANSFER(m_UseDualLightmapsInForward);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettings()
{
    return CheckedObjectCast<LightmapSettings>(GetGameManagerIfExists(kLightmapSettingsSlot));
}

template <class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)
