#pragma once
// Axis-aligned box as its minimum and maximum corners. The empty box has minimum (+inf, +inf, +inf)
// and maximum (-inf, -inf, -inf), so that growing it by any point gives that point.

#include "Runtime/Core/Math/Vector3f.h"

struct AABBMinMax
{
    Vector3f m_Min;
    Vector3f m_Max;

    constexpr AABBMinMax() : m_Min(Vector3f::infinity), m_Max(-kInfinity, -kInfinity, -kInfinity) {}
    constexpr AABBMinMax(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    // Empty when the minimum is all +inf or the maximum all -inf.
    bool IsEmpty() const
    {
        return m_Min == Vector3f::infinity || m_Max == Vector3f(-kInfinity, -kInfinity, -kInfinity);
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    // Moves every face out by the amount; an empty box stays empty.
    void Expand(float amount)
    {
        m_Min -= Vector3f(amount, amount, amount);
        m_Max += Vector3f(amount, amount, amount);
    }
};
