// Cube and sphere-like solids drawn through the device's immediate mode.

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"

namespace
{
// Unit vectors of the solid's 20 corners and its 36 triangles in drawing order.
const float kSphereVertices[20][3] = {
    {0.607f, 0.0f, 0.795f}, {0.188f, 0.577f, 0.795f}, {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f}, {0.982f, 0.0f, 0.188f}, {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0.0f, -0.188f}, {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f}, {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};

const uint8_t kSphereTriangles[36][3] = {
    {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 5, 6}, {0, 6, 7}, {0, 7, 1},
    {1, 7, 8}, {1, 8, 9}, {1, 9, 2}, {2, 9, 10}, {2, 10, 11}, {2, 11, 3},
    {3, 11, 12}, {3, 12, 13}, {3, 13, 4}, {4, 13, 14}, {4, 14, 5}, {4, 5, 0},
    {15, 16, 8}, {15, 8, 7}, {15, 7, 6}, {16, 17, 10}, {16, 10, 9}, {16, 9, 8},
    {17, 18, 12}, {17, 12, 11}, {17, 11, 10}, {18, 19, 14}, {18, 14, 13}, {18, 13, 12},
    {19, 15, 6}, {19, 6, 5}, {19, 5, 14}, {15, 19, 18}, {15, 18, 17}, {15, 17, 16},
};

// The solid's corners lie inside the unit sphere; this scale makes it enclose a sphere of the size.
constexpr float kSphereRadiusScale = 1.258408f;

// Six quads; each sign picks centre + size or centre - size on that axis (x, y, z).
const int8_t kCubeCorners[24][3] = {
    {+1, -1, -1}, {-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1},
    {-1, -1, +1}, {+1, -1, +1}, {+1, +1, +1}, {-1, +1, +1},
    {-1, +1, -1}, {-1, -1, -1}, {-1, -1, +1}, {-1, +1, +1},
    {+1, -1, -1}, {+1, +1, -1}, {+1, +1, +1}, {+1, -1, +1},
    {-1, -1, -1}, {+1, -1, -1}, {+1, -1, +1}, {-1, -1, +1},
    {+1, +1, -1}, {-1, +1, -1}, {-1, +1, +1}, {+1, +1, +1},
};
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == kImmediateShapeSphere)
    {
        ImmediateBegin(kImmediateTriangles);
        ImmediateNormal(0, 0, 0);
        const float radius = size * kSphereRadiusScale;
        for (const uint8_t (&triangle)[3] : kSphereTriangles)
        {
            for (uint8_t corner : triangle)
            {
                const float* v = kSphereVertices[corner];
                ImmediateVertex(x + radius * v[0], y + radius * v[1], z + radius * v[2]);
            }
        }
        ImmediateEnd();
    }
    else if (shape == kImmediateShapeCube)
    {
        ImmediateBegin(kImmediateQuads);
        ImmediateNormal(0, 0, 0);
        for (const int8_t (&corner)[3] : kCubeCorners)
            ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEnd();
    }
    else
    {
        ErrorString("Unknown ImmediateShape");
    }
}
