/*
 * Describes pixel rectangles and hands every fill, flip, copy and scale on them to PixelBlitter. A
 * view that holds a pointer has a positive size and a format the blitter knows, so each operation
 * tests only the pointer before building a BlitSurface. Image keeps the same rule for the buffer
 * it owns, whose capacity decides whether a new layout can reuse it. CreateMipMap works on raw
 * memory, wrapping each level or slice in temporary views and blitting it down from the level
 * before.
 */
#include "Runtime/Graphics/Image/ImageView.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"

namespace
{
// Call only for a view with data: the held pointer is what vouches for the size and the format
// passed on here.
BlitSurface SurfaceOf(const ImageView& view)
{
    return BlitSurface(view.GetWidth(), view.GetHeight(), view.GetRowBytes(),
                       PixelFormatForTextureFormat(view.GetFormat()), view.GetData());
}
}  // namespace

ImageView::ImageView(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // A refused pointer leaves the size, format and row bytes as given, so they can still be read
    // from a view without data.
    if (data && width > 0 && height > 0 && IsBlittableTextureFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

ImageView ImageView::SubView(const ImageView& view, int x, int y, int width, int height)
{
    // With a view 20 wide, x = -3 and width 10 give left 0 and right 7: the three columns outside
    // are lost, not shifted in. A rectangle wholly outside ends up with zero width or height, and
    // the constructor then drops the pointer.
    const int left = std::clamp(x, 0, view.m_Width);
    const int top = std::clamp(y, 0, view.m_Height);
    // Cut on the far side first, so a rectangle starting left of the view loses that part too.
    const int right = std::clamp(x + std::max(width, 0), left, view.m_Width);
    const int bottom = std::clamp(y + std::max(height, 0), top, view.m_Height);
    uint8_t* data = view.m_Data ? view.GetRow(top) + left * TextureFormatBytesPerPixel(view.m_Format) : nullptr;
    return ImageView(right - left, bottom - top, view.m_RowBytes, view.m_Format, data);
}

void ImageView::Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int channels) const
{
    if (!m_Data)
        return;
    // Packed with alpha in the top byte: r 0x10, g 0x20, b 0x30, a 0xFF gives 0xFF102030.
    const uint32_t argb = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    PixelBlitter::Clear(SurfaceOf(*this), argb, channels);
}

void ImageView::FlipVertically() const
{
    if (m_Data)
        PixelBlitter::FlipVertical(SurfaceOf(*this));
}

void BlitImage(const ImageView& destination, const ImageView& source, int mode)
{
    if (!destination.GetData() || !source.GetData())
        return;
    PixelBlitter::Blit(SurfaceOf(destination), SurfaceOf(source), mode);
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = TextureFormatRowBytes(width, format);
    m_Data = Allocate(width, height, format, m_Capacity);
}

Image::~Image()
{
    Free();
}

uint8_t* Image::Allocate(int width, int height, TextureFormat format, int& capacity)
{
    capacity = 0;
    if (width <= 0 || height <= 0 || !IsBlittableTextureFormat(format))
        return nullptr;
    const size_t bytes = size_t(TextureFormatRowBytes(width, format)) * size_t(height) + kImageAllocationPadding;
    // The count saturates at INT32_MAX, so a larger buffer is recorded as smaller than it is,
    // never as larger.
    capacity = int(std::min<size_t>(bytes, INT32_MAX));
    return static_cast<uint8_t*>(ORVUN_MALLOC_ALIGNED(kMemTexture, bytes, 16));
}

void Image::Free()
{
    ORVUN_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_Capacity = 0;
}

void Image::Reformat(int width, int height, TextureFormat format, bool exact)
{
    const int rowBytes = TextureFormatRowBytes(width, format);
    const bool usable = width > 0 && height > 0 && IsBlittableTextureFormat(format);
    // Computed in 64 bits and with the padding, to compare like with like: 64 rows of 256 bytes
    // need 16400, the capacity Allocate records for them.
    const int64_t needed = int64_t(rowBytes) * height + kImageAllocationPadding;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
    // An unusable layout falls through even when the old buffer is big enough, so the image ends
    // with no data, as the view rule demands.
    if (usable && m_Data && (exact ? needed == m_Capacity : needed <= m_Capacity))
        return;
    Free();
    m_Data = Allocate(width, height, format, m_Capacity);
}

void Image::ReformatWithBlit(const ImageView& source, int width, int height, TextureFormat format, int mode)
{
    int capacity = 0;
    // The source may be this very image, as in ReformatIfChanged, so the new buffer is filled
    // before the old one is freed and before any field changes.
    uint8_t* data = Allocate(width, height, format, capacity);
    const ImageView target(width, height, TextureFormatRowBytes(width, format), format, data);
    BlitImage(target, source, mode);
    Free();
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = target.GetRowBytes();
    m_Data = data;
    m_Capacity = capacity;
}

void Image::ReformatIfChanged(int width, int height, TextureFormat format, int mode)
{
    if (width != m_Width || height != m_Height || format != m_Format)
        ReformatWithBlit(*this, width, height, format, mode);
}

// The levels lie end to end with no row padding, so data must have room for the whole chain. At 4
// bytes a pixel, an 8x4 image has level 1 (4x2) at byte 128 and level 2 (2x1) at byte 160.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    const int levels = MipLevelCount(width, height, depth);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    uint8_t* temporary = nullptr;
    int w = width;
    int h = height;
    int d = depth;
    uint8_t* source = data;
    for (int level = 0; level + 1 < levels; ++level)
    {
        const size_t sliceBytes = size_t(w) * h * bytesPerPixel;
        uint8_t* next = source + sliceBytes * d;
        const int nw = std::max(w / 2, 1);
        const int nh = std::max(h / 2, 1);
        const int nd = std::max(d / 2, 1);
        const size_t nextSliceBytes = size_t(nw) * nh * bytesPerPixel;
        if (d < 2)
        {
            BlitImage(ImageView(nw, nh, nw * bytesPerPixel, format, next),
                      ImageView(w, h, w * bytesPerPixel, format, source), kBlitModeFiltered);
        }
        else
        {
            // Allocated once, at the first level with depth; later levels have slices no larger,
            // so it fits them all.
            if (!temporary)
                temporary = static_cast<uint8_t*>(ORVUN_MALLOC_ALIGNED(kMemTexture, bytesPerPixel + nextSliceBytes, 16));
            const ImageView scratch(nw, nh, nw * bytesPerPixel, format, temporary);
            // Each output slice blends source slices 2n and 2n + 1, both first filtered to the new
            // size. An odd last slice is left out: depth 5 gives 2 slices, made from 0 to 3.
            for (int slice = 0; slice < nd; ++slice)
            {
                uint8_t* output = next + nextSliceBytes * slice;
                BlitImage(ImageView(nw, nh, nw * bytesPerPixel, format, output),
                          ImageView(w, h, w * bytesPerPixel, format, source + sliceBytes * (2 * slice)),
                          kBlitModeFiltered);
                BlitImage(scratch, ImageView(w, h, w * bytesPerPixel, format, source + sliceBytes * (2 * slice + 1)),
                          kBlitModeFiltered);
                // Slices of a format the blitter cannot describe were never written.
                if (IsBlittableTextureFormat(format))
                    for (size_t i = 0; i < nextSliceBytes; ++i)
                        output[i] = uint8_t((output[i] + temporary[i]) >> 1);
            }
        }
        source = next;
        w = nw;
        h = nh;
        d = nd;
    }
    ORVUN_FREE(kMemTexture, temporary);
}
