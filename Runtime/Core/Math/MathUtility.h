#pragma once
// Scalar helpers and constants shared by the math types. Every module includes the math types, so
// this stays free of library headers (<cmath> alone is some 20,000 preprocessed lines); sources that
// need the trigonometric functions include <cmath> themselves.

constexpr float kPI = 3.14159265358979323846f;
constexpr float kTwoPI = 6.2831855f;
constexpr float kInfinity = __builtin_inff();
// Below this length a vector counts as zero.
constexpr float kVectorEpsilon = 0.00001f;

inline float Sqr(float v) { return v * v; }
inline float Abs(float v) { return __builtin_fabsf(v); }
inline float Sqrt(float v) { return __builtin_sqrtf(v); }
inline float Deg2Rad(float degrees) { return degrees * (kPI / 180.0f); }

// Ordered like std::min/std::max: a NaN in the second argument is ignored.
inline float FloatMin(float a, float b) { return b < a ? b : a; }
inline float FloatMax(float a, float b) { return a < b ? b : a; }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A real number as an unsigned count: NaN and values below 0 give 0, values past the type's range
// its largest value, where a plain conversion is undefined.
template <class T>
inline T SaturatingCount(double value)
{
    constexpr T kLargest = T(~T(0));
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(kLargest))
        return kLargest;
    return static_cast<T>(value);
}

// A real number as an int: truncated toward zero, saturated at the ends of int, NaN as 0, where a
// plain conversion past int is undefined.
inline int SaturatingInt(float value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

inline bool CompareApproximately(float a, float b, float tolerance = kVectorEpsilon)
{
    return Abs(a - b) < tolerance;
}
