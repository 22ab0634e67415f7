/*
 * Solves quadratics and cubics for their real roots and uses them to find how far a segment's
 * integral reaches. An integral can only turn where its integrand is zero, so
 * IncludeIntegralExtremes evaluates it at those roots and at the segment's end.
 */
#include "Runtime/Particles/PolynomialRoots.h"

#include <cmath>

int QuadraticRoots(float a, float b, float c, float roots[2])
{
    if (std::fabs(a) < 0.00001f)
    {
        if (std::fabs(b) <= 0.00001f)
            return 0;
        roots[0] = -c / b;
        return 1;
    }
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    roots[0] = (-b + root) / (2.0f * a);
    roots[1] = (-b - root) / (2.0f * a);
    return 2;
}

int CubicRoots(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) < 0.0001f)
        return QuadraticRoots(b, c, d, roots);

    // Depressed form x³ + p·x + q with u = x − b / 3a.
    const double a2 = double(b) / a;
    const double a1 = double(c) / a;
    const double a0 = double(d) / a;
    const double p = a1 - a2 * a2 / 3.0;
    const double q = 2.0 * a2 * a2 * a2 / 27.0 - a2 * a1 / 3.0 + a0;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double x;
    if (discriminant >= 0.0)
    {
        const double root = std::sqrt(discriminant);
        x = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
    }
    else
    {
        // Three real roots: p is negative here, so r is positive. The clamp keeps rounding from
        // pushing the acos argument outside [-1, 1]. For u³ − u, phi is π/2 and x is 1; the
        // quadratic left over, u² + u, then yields 0 and −1.
        const double r = std::sqrt(-p * p * p / 27.0);
        const double phi = std::acos(std::fmax(-1.0, std::fmin(1.0, -q / (2.0 * r))));
        x = 2.0 * std::cbrt(r) * std::cos(phi / 3.0);
    }
    const float first = float(x - a2 / 3.0);
    roots[0] = first;
    // a·u³ + b·u² + c·u + d = (u − first)·(a·u² + b'·u + c').
    const float bPrime = b + a * first;
    const float cPrime = c + bPrime * first;
    return 1 + QuadraticRoots(a, bPrime, cPrime, roots + 1);
}

void IncludeIntegralExtremes(const float divided[4], float duration, float base, std::pair<float, float>& range)
{
    float candidates[4];
    // Multiplying by 4, 3 and 2 undoes the division for integration and restores the integrand.
    // Three roots and the duration fill the four candidates.
    const int rootCount =
        CubicRoots(4.0f * divided[0], 3.0f * divided[1], 2.0f * divided[2], divided[3], candidates);
    candidates[rootCount] = duration;
    for (int i = 0; i <= rootCount; ++i)
    {
        const float u = candidates[i];
        // Written as a negated test so that a NaN root is skipped too.
        if (!(u >= 0.0f && u <= duration))
            continue;
        const float value = base + u * EvaluateCubic(divided, u);
        range.first = std::fmin(range.first, value);
        range.second = std::fmax(range.second, value);
    }
}
