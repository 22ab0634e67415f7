#pragma once
// Range checks shared by the 2D physics classes' setters and stored fields.

#include <cmath>

#include "Runtime/Core/Math/Vector2f.h"

// A NaN slips through min and max, so it takes the field's default instead.
inline float ClampOrDefault(float value, float low, float high, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::fmin(std::fmax(value, low), high);
}

inline bool IsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline Vector2f FiniteOr(const Vector2f& v, const Vector2f& fallback) { return IsFinite(v) ? v : fallback; }
