#pragma once
// A Texture2D of six square power-of-two faces (images 0 to 5, each with its mip chain) uploaded
// as one cube texture, always clamped. Pixel access takes the face as the image index. The source
// textures are kept for the stored form only.

#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/PPtr.h"

class Cubemap : public Texture2D
{
public:
    typedef Texture2D Super;
    static constexpr int kClassID = ClassID::Cubemap;
    static constexpr int kFaceCount = 6;

    explicit Cubemap(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Cubemap)

    int GetTextureDimension() const override;
    bool UploadTexture(bool fullUpload) override;
    void RebuildMipMap() override;
    virtual bool InitCubemap(int width, int height, TextureFormat format, int flags);
    // Blends the pixels along the twelve edges and the eight corners, `width` pixels inward, on
    // every level; Apply uploads the result.
    void SmoothEdges(int width);

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// Makes the six faces (side `size`, `channels` floats a pixel, rows packed) agree along their
// shared edges and corners, pulling the pixels up to `width` steps inward towards the edge's mean.
void FixupCubeEdges(float* faces[6], int size, int channels, int width);
