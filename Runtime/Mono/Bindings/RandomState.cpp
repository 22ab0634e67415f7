/*
 * Keeps four 32-bit words of xorshift state and turns successive outputs into unit floats, which
 * the ranges, points and rotations are built from. Seed fills the words, Next advances them, and
 * the float draws go through NextUnit. The order of draws and of float operations is part of the
 * result: changing either changes what a given seed produces.
 */
#include "Runtime/Mono/Bindings/RandomState.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;
constexpr float kTwoPi = 6.2831855f;

// The float one unit in the last place above 2^-23, so that 0x7FFFFF maps to 1.0 exactly.
float UnitScale()
{
    // Plain 2^-23 would take 0x7FFFFF to just below 1. The extra unit makes the product 1 - 2^-46,
    // which rounds to 1.0.
    const uint32_t bits = 0x34000001u;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return scale;
}

// The angle as the float range from 0 to 2 pi computes it.
float Angle(float u)
{
    return u * 0.0f + (1.0f - u) * kTwoPi;
}

// Maps 0..1 onto 1..-1, falling: 0 gives 1, 0.25 gives 0.5 and 1 gives -1.
float SignedUnit(float u)
{
    return (1.0f - u) - u;
}

Quaternionf WithNonNegativeW(const Quaternionf& q)
{
    // A quaternion and its negation describe the same rotation, so flipping all four signs changes
    // only the representation.
    if (q.w < 0.0f)
        return Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}
}  // namespace

void RandomState::Seed(uint32_t seed)
{
    x = seed;
    // The added 1 keeps the state from being all zero, where xorshift would stay for good: seed 0
    // gives the words 0, 1, 1812433254 and so on.
    y = kSeedMultiplier * x + 1u;
    z = kSeedMultiplier * y + 1u;
    w = kSeedMultiplier * z + 1u;
}

uint32_t RandomState::Next()
{
    uint32_t t = x ^ (x << 11);
    t ^= t >> 8;
    const uint32_t result = t ^ w ^ (w >> 19);
    x = y;
    y = z;
    z = w;
    w = result;
    return result;
}

float RandomState::NextUnit()
{
    return static_cast<float>(Next() & 0x7FFFFFu) * UnitScale();
}

float RandomState::Range(float min, float max)
{
    const float u = NextUnit();
    return min * u + max * (1.0f - u);
}

int RandomState::RangeInt(int min, int max)
{
    // Differences and remainders as unsigned words, so that the full int range works.
    const uint32_t low = static_cast<uint32_t>(min);
    const uint32_t high = static_cast<uint32_t>(max);
    // With bounds -5 and 5 the unsigned difference is 10; an output ending in 7 gives -5 + 7 = 2.
    // Reversed bounds 5 and 2 count down and give 5, 4 or 3.
    if (min < max)
        return static_cast<int>(low + Next() % (high - low));
    if (min > max)
        return static_cast<int>(low - Next() % (low - high));
    return min;
}

Vector3f RandomState::OnUnitSphere()
{
    const float z = SignedUnit(NextUnit());
    const float a = Angle(NextUnit());
    const float h = std::sqrt(1.0f - z * z);
    return Vector3f(h * std::cos(a), h * std::sin(a), z);
}

Vector3f RandomState::InsideUnitSphere()
{
    const float z = SignedUnit(NextUnit());
    const float a = Angle(NextUnit());
    // The cube root spreads points evenly by volume: a draw of 0.125 gives radius 0.5.
    const float r = std::pow(NextUnit(), 0.33333334f);
    const float h = std::sqrt(1.0f - z * z);
    return Vector3f((h * std::cos(a)) * r, (h * std::sin(a)) * r, z * r);
}

Vector2f RandomState::InsideUnitCircle()
{
    const float a = Angle(NextUnit());
    const float u = NextUnit();
    const float r = std::fabs(std::sqrt(u * 0.0f + (1.0f - u) * 1.0f));
    return Vector2f(std::cos(a) * r, std::sin(a) * r);
}

Quaternionf RandomState::Rotation()
{
    const float c1 = SignedUnit(NextUnit());
    const float c2 = SignedUnit(NextUnit());
    const float c3 = SignedUnit(NextUnit());
    const float c4 = SignedUnit(NextUnit());
    const float n = std::sqrt(((c2 * c2 + c1 * c1) + c3 * c3) + c4 * c4);
    if (n < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return WithNonNegativeW(Quaternionf(c1 / n, c2 / n, c3 / n, c4 / n));
}

Quaternionf RandomState::RotationUniform()
{
    const float u = NextUnit();
    // The squares of p and q sum to 1, which gives the quaternion unit length: u = 0.36 gives s =
    // 0.64, p = 0.6 and q = 0.8.
    const float s = (1.0f - u) + u * 0.0f;
    const float a1 = Angle(NextUnit());
    const float a2 = Angle(NextUnit());
    const float p = std::sqrt(1.0f - s);
    const float q = std::sqrt(s);
    return WithNonNegativeW(Quaternionf(std::sin(a1) * p, std::cos(a1) * p, std::sin(a2) * q, std::cos(a2) * q));
}

RandomState& GetScriptRandomState()
{
    static RandomState s_State = [] {
        RandomState state;
        state.Seed(static_cast<uint32_t>(std::time(nullptr)));
        return state;
    }();
    return s_State;
}
