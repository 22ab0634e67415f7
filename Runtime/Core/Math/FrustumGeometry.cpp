/*
 * Computes the corner points of view volumes and spheres around them. The corners from
 * GetFrustumCorners can be cut by GetFrustumSlice, and either set can go to
 * BoundingSphereOfFrustumCorners. That function tries two cheap spheres before it solves for the
 * one through four points.
 */
#include "Runtime/Core/Math/FrustumGeometry.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    // Runs around the rectangle. Both sides use the same order, so corners i and i + 4 end the
    // same edge, which GetFrustumSlice relies on.
    static const float kCornerXY[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int side = 0; side < 2; ++side)
    {
        const float z = side == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            clipToWorld.PerspectiveMultiplyPoint3(Vector3f(kCornerXY[i][0], kCornerXY[i][1], z),
                                                  outCorners[side * 4 + i]);
    }
}

void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Fractions are linear along the edge: between depths 1 and 101, 0.25 lies at depth 26.
        // corners[i] is read again after outCorners[i] is written, so the output must be a
        // separate array.
        const Vector3f edge = corners[i + 4] - corners[i];
        outCorners[i] = corners[i] + edge * nearFraction;
        outCorners[i + 4] = corners[i] + edge * farFraction;
    }
}

void GetPyramidPoints(float distance, float ratio, const Matrix4x4f& m, Vector3f outPoints[5])
{
    const Vector3f apex = m.GetPosition();
    const Vector3f right = m.GetAxisX();
    const Vector3f up = m.GetAxisY();
    const Vector3f forward = m.GetAxisZ();
    // Distance 10 with ratio 2 gives s = 5, a base 10 units wide when the axes have unit length.
    // ratio must not be 0.
    const float s = distance / ratio;
    const Vector3f base = apex + forward * distance;
    outPoints[0] = apex;
    outPoints[1] = base + (-s * right - s * up);
    outPoints[2] = base + (s * right - s * up);
    outPoints[3] = base + (s * right + s * up);
    outPoints[4] = base + (-s * right + s * up);
}

namespace
{
// Tries the sphere whose diameter is the segment a to b. Those two points lie on it by
// construction, so only p and q are tested. The outputs are written only on success.
bool DiameterSphereHolds(const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q,
                         Vector3f& outCenter, float& outRadius)
{
    const Vector3f center = (a + b) * 0.5f;
    const float sqrRadius = SqrMagnitude(b - a) * 0.25f;
    if (SqrMagnitude(p - center) > sqrRadius || SqrMagnitude(q - center) > sqrRadius)
        return false;
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
    return true;
}

double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of the 4x4 whose row r is (c0[r], c1[r], c2[r], c3[r]), expanded along the last column.
double Determinant4(const double c0[4], const double c1[4], const double c2[4], const double c3[4])
{
    double sum = 0.0;
    for (int skip = 0; skip < 4; ++skip)
    {
        int rows[3];
        for (int r = 0, k = 0; r < 4; ++r)
            if (r != skip)
                rows[k++] = r;
        const double minor = Determinant3(c0[rows[0]], c1[rows[0]], c2[rows[0]], c0[rows[1]], c1[rows[1]],
                                          c2[rows[1]], c0[rows[2]], c1[rows[2]], c2[rows[2]]);
        // The last column has index 3, so the signs alternate from minus for row 0 to plus for row
        // 3.
        const double sign = ((skip + 3) % 2 == 0) ? 1.0 : -1.0;
        sum += sign * c3[skip] * minor;
    }
    return sum;
}
}

bool SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    // Columns of the determinants, in double: the squared lengths of frustum corners lose too
    // much in float.
    double x[4], y[4], z[4], sqr[4], one[4];
    for (int i = 0; i < 4; ++i)
    {
        x[i] = points[i].x;
        y[i] = points[i].y;
        z[i] = points[i].z;
        sqr[i] = x[i] * x[i] + y[i] * y[i] + z[i] * z[i];
        one[i] = 1.0;
    }
    // Zero when the four points lie in one plane, where the divisions below would have no meaning.
    const double a = Determinant4(x, y, z, one);
    if (a != 0.0)
    {
        // Cramer's rule on the sphere equation. Points (0, 0, 0), (2, 0, 0), (0, 2, 0) and (0, 0,
        // 2) give a = -8, centre (1, 1, 1) and squared radius 3.
        const double cx = 0.5 * Determinant4(sqr, y, z, one) / a;
        const double cy = -0.5 * Determinant4(sqr, x, z, one) / a;
        const double cz = 0.5 * Determinant4(sqr, x, y, one) / a;
        const double sqrRadius = cx * cx + cy * cy + cz * cz - Determinant4(sqr, x, y, z) / a;
        // Nearly flat points can yield a negative or non-finite value; they fall through to the
        // sphere around the mean.
        if (sqrRadius >= 0.0 && std::isfinite(sqrRadius))
        {
            outCenter = Vector3f(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
            outRadius = static_cast<float>(std::sqrt(sqrRadius));
            return true;
        }
    }

    const Vector3f mean = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
    float sqrRadius = 0.0f;
    for (int i = 0; i < 4; ++i)
        sqrRadius = FloatMax(sqrRadius, SqrMagnitude(points[i] - mean));
    outCenter = mean;
    outRadius = std::sqrt(sqrRadius);
    return false;
}

void BoundingSphereOfFrustumCorners(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    // Corners 5 and 7 are opposite corners of the far side. If their sphere also holds the near
    // points, no sphere holding all four is smaller, since it must span that diagonal.
    if (DiameterSphereHolds(corners[5], corners[7], corners[0], corners[3], outCenter, outRadius))
        return;
    if (DiameterSphereHolds(corners[0], corners[3], corners[5], corners[7], outCenter, outRadius))
        return;
    const Vector3f points[4] = {corners[0], corners[3], corners[5], corners[7]};
    // The result can be ignored: the fallback sphere holds all four points too.
    SphereThroughFourPoints(points, outCenter, outRadius);
}
