#pragma once
// Filtered scaling of the texture layouts outside the standard set, by the generic rule: each
// channel's 8-bit window blended with 16-bit weights. The four windows of a pixel go through SSE2
// float lanes; every product and sum of the rule is an integer below 2^24, so the float arithmetic
// is exact and gives the generic path's bytes. A 2:1 reduction on both axes (every level of a mip
// chain) weighs each sample one half, where the rule is a floor average of the windows.

#include "Runtime/Graphics/Image/PixelBlitter.h"

// The filtered scaler of a texture layout (a TextureLayoutIndex); null where the generic one serves.
RowConverter TextureLayoutFilter(int layout);
