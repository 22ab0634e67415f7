#pragma once
// A cell of light probes for tests: probes at the origin and one step along each axis, the inner
// tetrahedron between them and an outer one below, with hull rays pointing down.

#include <vector>

#include "Runtime/Rendering/LightProbes.h"

namespace CornerProbes
{
inline std::vector<Vector3f> Positions()
{
    return {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
}

inline Matrix3x4f Rows(const float (&rows)[3][4])
{
    Matrix3x4f m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

// The corner tetrahedron, measured from probe 3: w1 = dx, w2 = dy, w0 = -(dx + dy + dz).
inline Tetrahedron InnerCell(int neighbor)
{
    Tetrahedron t = {{0, 1, 2, 3}, {neighbor, neighbor, neighbor, neighbor}, {}};
    t.matrix = Rows({{-1, -1, -1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}});
    return t;
}

// Below the z = 0 face (probes 0, 2, 1, facing -z), pushed down by t = -z along the hull rays.
inline Tetrahedron OuterCell(int neighbor)
{
    Tetrahedron t = {{0, 2, 1, -2}, {neighbor, neighbor, neighbor, neighbor}, {}};
    t.matrix = Rows({{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}});
    return t;
}

inline std::vector<Vector3f> DownwardRays()
{
    return std::vector<Vector3f>(4, Vector3f(0, 0, -1));
}

// The inner cell alone, every probe holding the same coefficients: that light is what a point in
// the cell gets.
inline void BakeOneColour(LightProbes& probes, const LightProbeCoefficients& each)
{
    probes.SetBakedData(Positions(), std::vector<LightProbeCoefficients>(4, each), {InnerCell(0)}, DownwardRays());
}
}
