#include "Runtime/Graphics/SuperSizeTextures.h"

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Texture.h"

namespace
{
struct SavedBias
{
    int instanceID;
    float bias;
};

std::vector<SavedBias> s_SavedBiases;
int s_SavedMinAniso = 1;
int s_SavedMaxAniso = 1;
}  // namespace

void SharpenTexturesForSuperSize(int superSize)
{
    // The limits first, so that the re-applied settings already filter at 16.
    Texture::GetUserAnisoLimits(s_SavedMinAniso, s_SavedMaxAniso);
    Texture::SetUserAnisoLimits(16, 16);
    const float lower = 1.0f + std::log2(float(superSize));
    s_SavedBiases.clear();
    for (Texture* texture : LiveTextures())
    {
        s_SavedBiases.push_back({texture->GetInstanceID(), texture->GetMipMapBias()});
        if (texture->HasMipMap())
            texture->GetSettings().m_MipBias -= lower;
        texture->ApplySamplerSettings();
    }
}

void RestoreTexturesAfterSuperSize()
{
    Texture::SetUserAnisoLimits(s_SavedMinAniso, s_SavedMaxAniso);
    // A texture destroyed while the tiles rendered is gone from the ID map and skipped.
    for (const SavedBias& saved : s_SavedBiases)
    {
        if (Texture* texture = dynamic_cast<Texture*>(Object::IDToPointer(saved.instanceID)))
        {
            texture->GetSettings().m_MipBias = saved.bias;
            texture->ApplySamplerSettings();
        }
    }
    s_SavedBiases.clear();
}
