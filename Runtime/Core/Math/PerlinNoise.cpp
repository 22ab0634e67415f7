/*
 * Computes smooth 2D noise by hashing the four corners of the cell around a point into gradients
 * and blending their contributions. PerlinNoise2D first folds the coordinates into 0 to 256, then
 * chains P over the cell numbers, feeds each hash to Gradient with the offset from that corner,
 * and mixes the results with weights from Fade. It keeps no state beyond a constant table.
 */
#include "Runtime/Core/Math/PerlinNoise.h"

#include <cmath>

#include "Runtime/Core/Math/MathUtility.h"

namespace
{
// The reference permutation; lookups wrap at 256 as the reference's doubled table does.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int P(int i)
{
    // The mask keeps sums such as a + 1, which can reach 511, inside the table, and makes cell 256
    // hash like cell 0.
    return kPermutation[i & 255];
}

float Fade(float t)
{
    // Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells
    // join without a crease; Fade(0.5) = 0.125 * 4 = 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The gradient of the 3D reference noise with z = 0.
float Gradient(int hash, float a, float b)
{
    // The low four bits choose the gradient: 2 gives a - b, 5 gives -a and 12 gives b + a.
    const int k = hash & 15;
    const float g1 = k < 8 ? a : b;
    const float g2 = k < 4 ? b : (k == 12 || k == 14 ? a : 0.0f);
    return ((hash & 1) ? -g1 : g1) + ((hash & 2) ? -g2 : g2);
}
}

float PerlinNoise2D(float x, float y)
{
    // The noise repeats every 256 cells, and the remainder is exact, so huge coordinates keep their
    // cell and fraction without overflowing the integer conversion. Infinities and NaN give NaN.
    x = std::fmod(Abs(x), 256.0f);
    y = std::fmod(Abs(y), 256.0f);
    // Only NaN differs from itself. This must come before the conversions to int, which are
    // undefined for NaN.
    if (x != x || y != y)
        return x + y;
    // Truncation acts as floor because the values are no longer negative: 3.25 gives cell 3 and
    // fraction 0.25.
    const int cellX = static_cast<int>(x);
    const int cellY = static_cast<int>(y);
    const float fx = x - static_cast<float>(cellX);
    const float fy = y - static_cast<float>(cellY);
    const float u = Fade(FloatMin(fx, 1.0f));
    const float v = Fade(FloatMin(fy, 1.0f));

    const int a = P(cellX) + (cellY & 255);
    const int b = P(cellX + 1) + (cellY & 255);
    // Offsets point from each corner to the sample, hence the - 1.0f on the far sides. At a
    // lattice point u, v and both offsets of n00 are 0, so the result is 0.
    const float n00 = Gradient(P(P(a)), fx, fy);
    const float n10 = Gradient(P(P(b)), fx - 1.0f, fy);
    const float n01 = Gradient(P(P(a + 1)), fx, fy - 1.0f);
    const float n11 = Gradient(P(P(b + 1)), fx - 1.0f, fy - 1.0f);
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}
