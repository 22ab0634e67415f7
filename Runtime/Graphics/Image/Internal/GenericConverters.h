#pragma once
// The shift-and-mask row functions that serve every pair of integer layouts of 1 to 4 bytes.
// Both set-ups read the converter's kind and formats and fill its channels and row function.

#include "Runtime/Graphics/Image/PixelBlitter.h"

// Conversion, unscaled (kind 2) or nearest-scaled (kind 3).
void SetupGenericConversion(BlitConverter& converter);
// Filtered scaling of one layout into itself (kind 5), with 16-bit weights.
void SetupGenericFiltering(BlitConverter& converter);
