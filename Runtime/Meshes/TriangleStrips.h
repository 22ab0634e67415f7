#pragma once
// Triangle strips of sub-meshes and scripts. Position i of a strip is the triangle
// (s[i], s[i+1], s[i+2]); positions with a repeated index join runs and draw nothing. Odd
// positions swap their first two indices on expansion, counted over the joining positions too,
// so every triangle keeps the first one's winding.

#include <cstdint>
#include <vector>

uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t length);
uint32_t CountTrianglesInStrip(const uint32_t* strip, uint32_t length);

// Writes 3 x CountTrianglesInStrip indices.
void Destripify(const uint16_t* strip, uint32_t length, uint16_t* triangles);
// Appends the strip's triangles after what the list already holds.
void AppendStripAsTriangles(const uint16_t* strip, uint32_t length, std::vector<int32_t>& triangles);
void AppendStripAsTriangles(const uint32_t* strip, uint32_t length, std::vector<int32_t>& triangles);

// One strip for a triangle list (trailing indices short of a triangle are ignored); false and an
// empty strip when the list is empty or the stripifier cannot give exactly one strip.
bool Stripify(const uint32_t* triangles, uint32_t indexCount, std::vector<uint32_t>& strip);
