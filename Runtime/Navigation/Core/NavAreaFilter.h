#pragma once
// Per-area costs and the include mask of a query. A baked polygon passes when its flags share a
// bit with the mask; areas 32 and above have neither a cost nor a flag bit and never pass.

#include <cstdint>

#include "Runtime/Navigation/Core/NavMeshTile.h"

struct NavAreaFilter
{
    float areaCost[kNavAreaCount];
    uint32_t includeMask;

    NavAreaFilter() : includeMask(0xFFFFFFFFu)
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
};
