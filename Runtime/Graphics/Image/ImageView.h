#pragma once
// A described rectangle of pixels (ImageView, not owning) and its owning form (Image). All pixel
// conversion of the texture code goes through them to the PixelBlitter. A view keeps its data
// pointer only for a positive size and a format the blitter describes; otherwise it holds none
// and every operation on it does nothing.

#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

class ImageView
{
public:
    ImageView() = default;
    ImageView(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    uint8_t* GetRow(int y) const { return m_Data + static_cast<intptr_t>(y) * m_RowBytes; }

    // The rectangle clipped to the view, with the parent's format and row bytes.
    static ImageView SubView(const ImageView& view, int x, int y, int width, int height);

    // Colour bytes r, g, b, a; channels are BlitClearChannels.
    void Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int channels) const;
    void FlipVertically() const;

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// Mode 0 copies the common top-left rectangle (converting the format), mode 2 scales the whole
// source to the destination size. Nothing happens when either view has no data.
void BlitImage(const ImageView& destination, const ImageView& source, int mode);

class Image : public ImageView
{
public:
    // Room for row bytes x height plus this, for the blitter's whole-word reads.
    static constexpr int kImageAllocationPadding = 16;

    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Keeps the buffer when it is large enough for the new layout (with exact, when its size is
    // exactly the new one); the pixels are then undefined.
    void Reformat(int width, int height, TextureFormat format, bool exact);
    // A new buffer of the new layout holding the source blitted in the mode.
    void ReformatWithBlit(const ImageView& source, int width, int height, TextureFormat format, int mode);
    void ReformatIfChanged(int width, int height, TextureFormat format, int mode);

private:
    static uint8_t* Allocate(int width, int height, TextureFormat format, int& capacity);
    void Free();

    int m_Capacity = 0;
};

// Box-filters a whole mip chain of a 2D or 3D image from its level 0. Formats without a blitter
// layout get no levels written, so callers refuse compressed formats first.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
