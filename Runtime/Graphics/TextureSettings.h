#pragma once
// The four sampler settings every texture stores ("GLTextureSettings") and their push to the
// device. The mip bias goes to the texture environments, not to the device.

#include "Runtime/Graphics/TextureID.h"

struct TextureSettings
{
    int m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int m_Aniso = 1; // 0, or point filtering, means none
    float m_MipBias = 0.0f;
    int m_WrapMode = 0; // 0 repeat, 1 clamp

    // Filter into 0..2, wrap into 0..1; anisotropy and bias are left as they are.
    void CheckConsistency();
    // The anisotropy within the current user limits, then SetTextureParams.
    void Apply(TextureID texture, int dimension, bool hasMipMap) const;
    // 1 when anisotropy does not apply, else the level within the current user limits.
    int EffectiveAnisotropy() const;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};
