#pragma once
// The engine's one software path for moving pixels between in-memory images of different layouts
// and sizes. A blit picks one row function for the whole image and calls it once per destination
// row; nothing here allocates, and the caller owns all pixel memory.

#include <cstdint>

#include "Runtime/Graphics/Image/PixelFormat.h"

struct BlitSurface
{
    int width; // pixels
    int height; // rows
    int pitch; // bytes from one row start to the next
    PixelFormat format;
    uint8_t* data;

    BlitSurface(int width_, int height_, int pitch_, const PixelFormat& format_, void* data_)
        : width(width_), height(height_), pitch(pitch_), format(format_), data(static_cast<uint8_t*>(data_))
    {
    }

    // A non-positive extent counts as empty too, so no row loop can run with a negative count.
    bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
    uint8_t* Row(int y) const { return data + static_cast<intptr_t>(y) * pitch; }
};

// One row of work for a row function.
struct BlitSpan
{
    uint8_t* destination;
    const uint8_t* source;
    const uint8_t* nextSource; // filtered scaling only
    int count; // destination pixels to write
    uint32_t xStart; // 16.16 fixed point, scaled kinds only
    uint32_t xStep;
    uint32_t yFraction; // low 16 bits of the source y position, filtered kind only
};

enum BlitKind
{
    kBlitScaled = 1,
    kBlitConverted = 2,
    kBlitFiltered = 4,
};

enum BlitMode
{
    kBlitModeCopy = 0, // the common top-left rectangle, no scaling
    kBlitModeNearest = 1,
    kBlitModeFiltered = 2,
};

// Clear channel bits.
enum BlitClearChannels
{
    kBlitClearColor = 1, // red, green and blue, or the intensity
    kBlitClearAlpha = 2,
};

struct BlitConverter;
typedef void (*RowConverter)(const BlitConverter& converter, const BlitSpan& span);

// A channel is (pixel << leftShift) >> rightShift, masked; at most one shift is non-zero.
struct BlitChannel
{
    uint32_t leftShift;
    uint32_t rightShift;
    uint32_t mask;
};

struct BlitConverter
{
    BlitChannel red;
    BlitChannel green;
    BlitChannel blue;
    BlitChannel alpha;
    BlitChannel intensity;
    uint32_t alphaFill;
    PixelFormat destination;
    PixelFormat source;
    int kind;
    RowConverter convert;
};

class PixelBlitter
{
public:
    // The surfaces must not overlap. Scaled blits take source extents below 32768.
    static void Blit(const BlitSurface& destination, const BlitSurface& source, int mode);
    // colour is an ARGB8888 word (alpha in bits 24-31, blue in 0-7); channels are BlitClearChannels.
    static void Clear(const BlitSurface& surface, uint32_t colour, int channels);
    static void FlipVertical(const BlitSurface& surface);
    // Leaves the converter without a row function when no converter serves the pair.
    static BlitConverter& SelectConverter(BlitConverter& converter, const PixelFormat& destination,
                                          const PixelFormat& source, int kind);
};
