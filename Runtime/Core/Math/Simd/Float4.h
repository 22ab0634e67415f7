#pragma once
// Four floats in one vector register, through the compiler's generic vector types: SSE2 on x86-64,
// NEON on ARM, plain scalar code elsewhere. Lane-wise + and * round exactly like scalar float code,
// so kernels written with it keep the bits of their scalar references. Only kernel sources include
// this header.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

typedef float Float4 __attribute__((vector_size(16)));
// Lane-wise comparisons of Float4 give -1 (true) or 0 in each lane.
typedef int Int4 __attribute__((vector_size(16)));

// Unaligned loads and stores: vertex streams and matrices carry no alignment guarantee here.
inline Float4 LoadFloat4(const void* source)
{
    Float4 v;
    std::memcpy(&v, source, sizeof(v));
    return v;
}

inline void StoreFloat4(void* destination, Float4 v) { std::memcpy(destination, &v, sizeof(v)); }

// Writes the first three lanes only (12 bytes).
inline void StoreFloat3(void* destination, Float4 v)
{
    typedef float Float2 __attribute__((vector_size(8)));
    const Float2 low = {v[0], v[1]};
    const float z = v[2];
    std::memcpy(destination, &low, sizeof(low));
    std::memcpy(static_cast<char*>(destination) + sizeof(low), &z, sizeof(z));
}

inline Float4 Splat(float s) { return Float4{s, s, s, s}; }

// The four columns of a column-major 4x4 matrix.
struct MatrixColumns
{
    Float4 c0, c1, c2, c3;
};

inline MatrixColumns LoadColumns(const float* m)
{
    return MatrixColumns{LoadFloat4(m), LoadFloat4(m + 4), LoadFloat4(m + 8), LoadFloat4(m + 12)};
}

// M * (p, 1) and M3x3 * d, accumulated in column order.
inline Float4 TransformPoint(const MatrixColumns& m, float x, float y, float z)
{
    return m.c0 * Splat(x) + m.c1 * Splat(y) + m.c2 * Splat(z) + m.c3;
}

inline Float4 TransformDirection(const MatrixColumns& m, float x, float y, float z)
{
    return m.c0 * Splat(x) + m.c1 * Splat(y) + m.c2 * Splat(z);
}

// Whether any lane of a comparison's result is true.
inline bool AnyLane(Int4 mask)
{
#if defined(__SSE2__)
    return _mm_movemask_epi8(__m128i(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// The lanes of a comparison's result as bits, lane 0 lowest.
inline int LaneBits(Int4 mask)
{
#if defined(__SSE2__)
    return _mm_movemask_ps(__m128(mask));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}
