#pragma once
// A 4 x 2 texture sheet of one texel a tile, each its own colour, sampled nearest; the sheet's first
// row of tiles is the texture's top row (texels 4 to 7).

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Texture2D.h"

inline std::vector<ColorRGBABytes> FillFourByTwoSheet(Texture2D& sheet)
{
    EXPECT_TRUE(sheet.InitTexture(4, 2, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBABytes> texels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texels.push_back(ColorRGBABytes(uint8_t(40 + 60 * x), uint8_t(80 + 120 * y), 30, 255));
    sheet.SetPixels32(0, texels.data(), int(texels.size()));
    sheet.SetFilterMode(kTexFilterNearest);
    sheet.Apply(false, false);
    return texels;
}
