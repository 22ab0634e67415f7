#pragma once
// A 4:2:0 frame whose planes change from one frame index to the next, as a movie's or a camera's do.

#include <cstddef>
#include <cstdint>

#include "Kits/Host/MovieDecoder.h"

inline MovieFrame MakeChangingFrame(int index, int width, int height)
{
    MovieFrame frame;
    frame.width = width;
    frame.height = height;
    for (int plane = 0; plane < 3; ++plane)
    {
        frame.planeWidth[plane] = plane == 0 ? width : width / 2;
        frame.planeHeight[plane] = plane == 0 ? height : height / 2;
        frame.planes[plane].resize(static_cast<size_t>(frame.planeWidth[plane]) * frame.planeHeight[plane]);
        for (size_t i = 0; i < frame.planes[plane].size(); ++i)
            frame.planes[plane][i] = static_cast<uint8_t>(i * 7 + index * 13 + plane * 50);
    }
    return frame;
}
