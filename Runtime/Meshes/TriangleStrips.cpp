/*
 * Expands triangle strips to lists and builds a strip from a list. Counting and expanding walk the
 * same overlapping windows of three indices and share one degenerate test, so the count matches
 * what expansion emits. The public overloads only choose the index width.
 */
#include "Runtime/Meshes/TriangleStrips.h"

#include "Runtime/Core/Geometry/Stripifier.h"

namespace
{
template <typename Index>
bool IsDegenerate(const Index* s)
{
    return s[0] == s[1] || s[0] == s[2] || s[1] == s[2];
}

template <typename Index>
uint32_t CountTriangles(const Index* strip, uint32_t length)
{
    uint32_t count = 0;
    // Written as i + 2 < length because length - 2 would wrap for unsigned lengths 0 and 1; such
    // strips simply give no triangles.
    for (uint32_t i = 0; i + 2 < length; ++i)
        count += IsDegenerate(strip + i) ? 0 : 1;
    return count;
}

template <typename Index, typename Emit>
void ExpandStrip(const Index* strip, uint32_t length, Emit emit)
{
    for (uint32_t i = 0; i + 2 < length; ++i)
    {
        const Index* s = strip + i;
        if (IsDegenerate(s))
            continue;
        // Parity comes from the position in the strip, not from the number of triangles emitted,
        // so skipped positions still flip the winding.
        if (i % 2 == 0)
            emit(s[0], s[1], s[2]);
        else
            emit(s[1], s[0], s[2]);
    }
}

template <typename Index>
void AppendStrip(const Index* strip, uint32_t length, std::vector<int32_t>& triangles)
{
    // The exact count is reserved on top of the present size, so the appends below cause no
    // further reallocation.
    triangles.reserve(triangles.size() + 3 * size_t(CountTriangles(strip, length)));
    ExpandStrip(strip, length, [&](Index a, Index b, Index c) {
        triangles.push_back(int32_t(a));
        triangles.push_back(int32_t(b));
        triangles.push_back(int32_t(c));
    });
}
} // namespace

uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t length)
{
    return CountTriangles(strip, length);
}

uint32_t CountTrianglesInStrip(const uint32_t* strip, uint32_t length)
{
    return CountTriangles(strip, length);
}

void Destripify(const uint16_t* strip, uint32_t length, uint16_t* triangles)
{
    // The pointer is captured by reference, so it keeps advancing from one triangle to the next.
    ExpandStrip(strip, length, [&](uint16_t a, uint16_t b, uint16_t c) {
        *triangles++ = a;
        *triangles++ = b;
        *triangles++ = c;
    });
}

void AppendStripAsTriangles(const uint16_t* strip, uint32_t length, std::vector<int32_t>& triangles)
{
    AppendStrip(strip, length, triangles);
}

void AppendStripAsTriangles(const uint32_t* strip, uint32_t length, std::vector<int32_t>& triangles)
{
    AppendStrip(strip, length, triangles);
}

bool Stripify(const uint32_t* triangles, uint32_t indexCount, std::vector<uint32_t>& strip)
{
    strip.clear();
    if (indexCount == 0)
        return false;
    Stripifier stripifier;
    StripResult result;
    // The integer division drops one or two trailing indices. Run is reached only after a
    // successful Build, and a result of several strips is refused, not joined.
    if (!stripifier.Build(indexCount / 3, nullptr, triangles) || !stripifier.Run(result) || result.stripCount != 1)
        return false;
    // Copied out while the stripifier and its result are still in scope.
    strip.assign(result.vertices, result.vertices + result.stripLengths[0]);
    return true;
}
