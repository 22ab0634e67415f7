#pragma once
// Plain value types the device interface passes until the core math types are available; each
// has the layout of its core counterpart (Vector3f, Vector4f, ColorRGBAf, ColorRGBA32,
// Matrix4x4f) so that the two can be folded together.

#include <cstdint>

struct GfxVector3f
{
    float x, y, z;
};

struct GfxVector4f
{
    float x, y, z, w;
};

struct GfxColorRGBAf
{
    float r, g, b, a;
};

struct GfxColorRGBA32
{
    uint8_t r, g, b, a;
};

// Column-major: element (row, column) is m_Data[column * 4 + row].
struct GfxMatrix4x4f
{
    float m_Data[16];

    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    static GfxMatrix4x4f Identity()
    {
        return GfxMatrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    }
};
