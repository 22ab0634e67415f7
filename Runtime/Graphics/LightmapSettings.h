#pragma once
// The scene's baked lightmaps (pairs of textures that renderers index with their lightmap index),
// the lightmap mode, the colour space they were baked in and the scene's light-probe asset. A flat
// table of the lightmaps' texture IDs (three a slot) lets the render loop bind them by index.
// LightProbeGroup only marks where probes were placed and carries no data at run time.

#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/PPtr.h"

// The light-probe asset's class is built with the lighting code; until then its references are
// kept and checked by class ID.
struct LightProbesReferenceType
{
    static const char* GetTypeString() { return "LightProbes"; }
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap; // neither stored nor set from scripts

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Lightmap);
        TRANSFER(m_IndirectLightmap);
    }
};

class LightmapSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int kClassID = ClassID::LightmapSettings;
    static constexpr int kMaxLightmaps = 254;

    explicit LightmapSettings(MemoryLabel label) : LevelGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(LightmapSettings)

    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends as many as keep the total at kMaxLightmaps, saying so when some are dropped.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    // Three texture IDs a slot (0 for a reference that does not resolve), for the render loop.
    const std::vector<int>& GetLightmapTextureIDs() const { return m_TextureIDs; }
    int GetLightmapSlotCount() const { return int(m_Lightmaps.size()); }

    // Only an object of the light-probe class is kept; null clears the reference.
    void SetLightProbes(Object* lightProbes);
    Object* GetLightProbes() const;
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int space) { m_BakedColorSpace = space; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
    // Only in the dual lightmap mode (1).
    bool GetUseDualLightmapsInForward() const { return m_LightmapsMode == 1 && m_UseDualLightmapsInForward; }

private:
    void RebuildTextureIDs();

    PPtr<LightProbesReferenceType> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = 1;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
    std::vector<int> m_TextureIDs; // runtime
};

// The scene's manager (level slot 20); null while none is loaded.
LightmapSettings* GetLightmapSettings();

class LightProbeGroup : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::LightProbeGroup;

    explicit LightProbeGroup(MemoryLabel label) : Behaviour(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(LightProbeGroup)
};
