#pragma once
// How a terrain's ground is textured: the splat layers, the alphamap textures holding each
// layer's weight per texel (texture k holds layers 4k..4k+3 in red, green, blue, alpha) and the
// generated base map, every layer blended with its weights. Alphamap textures are ARGB32, square
// at m_AlphamapResolution, clamped, with mipmaps; the base map is RGBA32 at m_BaseMapResolution.
//
// RecalculateBasemap (false) and GetAlphamapBytes also run on the loading thread after a
// threaded read, before the terrain data is integrated: there they resolve textures with the
// thread-safe lookup, and the base map made there has no instance ID and no device texture until
// UploadBasemap runs on the main thread. Everything else belongs to the main thread.

#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainTexture.h"

class TerrainData;
class Texture2D;
struct ColorRGBA;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};

    DECLARE_SERIALIZE(SplatPrototype)
};

class SplatDatabase
{
public:
    static constexpr int kMinResolution = 16;
    static constexpr int kMaxResolution = 2048;

    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SplatDatabase"; }

    void OnLoaded(int mode);
    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    void UploadBasemap();
    Texture2D* GetBasemap() const { return m_BaseMap.Get(); }

    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    void SetSplatPrototypes(const std::vector<SplatPrototype>& layers);
    int GetSplatCount() const { return static_cast<int>(m_Splats.size()); }
    int GetAlphamapTextureCount() const { return static_cast<int>(m_AlphaTextures.size()); }
    Texture2D* GetAlphamapTexture(int index) const;
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution);
    // For a writer that made the alphamap textures itself: the resolution becomes their side,
    // nothing is resized or refilled.
    void AdoptAlphamapTextureSide(int side) { m_AlphamapResolution = side; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution);

    // width * height * layers floats, (j * width + i) * layers + l. False (reported, nothing read
    // or written) for a rectangle that is not inside the alphamaps.
    bool GetAlphamaps(int x, int y, int width, int height, float* out) const;
    bool SetAlphamaps(int x, int y, int width, int height, const float* in);
    // Every weight as a byte, texel p's layer l at p * layers + l.
    void GetAlphamapBytes(dynamic_array<UInt8>& out);

    // After a read: true when the resolutions are in range; otherwise they are clamped and the
    // text names the field.
    bool CheckConsistency(const char*& badField);

private:
    Texture2D* CreateAlphamapTexture(const ColorRGBA& fill);
    int ContextID() const;

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    TerrainTexture m_BaseMap;  // registered by UploadBasemap
    TerrainData* m_TerrainData;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};
