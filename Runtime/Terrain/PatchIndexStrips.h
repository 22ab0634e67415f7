#pragma once
// The index strips of a terrain patch: 17 x 17 vertices, vertex (X, Y) at X * 17 + Y (X along
// the terrain's x, Y along its z). An edge whose bit of the mask is clear (1 -X, 2 +X, 4 +Z,
// 8 -Z) borders a patch one level coarser and is stitched: its triangles use only its even
// vertices. One strip per mask, made on first use and kept for the process; main thread only.

#include <cstdint>
#include <vector>

struct PatchIndexStrip
{
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
};

// The mask is taken modulo 16.
PatchIndexStrip GetIndicesForEdgeMask(int mask);

// The triangle list the strip is made from, all wound alike: edge fans, corner fans, interior.
void BuildPatchTriangles(int mask, std::vector<uint32_t>& triangles);
