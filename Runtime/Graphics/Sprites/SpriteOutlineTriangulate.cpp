// Triangulation of sprite outlines through the GLU tessellator.

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"

namespace
{
struct Tessellation
{
    // Vertices the tessellator makes where outlines cross; a deque keeps their addresses.
    std::deque<std::array<GLdouble, 3>> combined;
    // Corners of the triangles in order, three per triangle.
    std::vector<Vector2f> corners;
    GLenum error = 0;
};

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    const GLdouble* position = static_cast<const GLdouble*>(vertex);
    static_cast<Tessellation*>(data)->corners.emplace_back(static_cast<float>(position[0]),
                                                           static_cast<float>(position[1]));
}

// Having an edge-flag callback makes the tessellator emit separate triangles, never fans or strips.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    Tessellation* tessellation = static_cast<Tessellation*>(data);
    tessellation->combined.push_back({coords[0], coords[1], coords[2]});
    *out = tessellation->combined.back().data();
}

void GLAPIENTRY OnError(GLenum error, void* data)
{
    Tessellation* tessellation = static_cast<Tessellation*>(data);
    if (tessellation->error == 0)
        tessellation->error = error;
}

template <class Callback>
void SetCallback(GLUtesselator* tessellator, GLenum which, Callback callback)
{
    gluTessCallback(tessellator, which, reinterpret_cast<_GLUfuncptr>(callback));
}

// Rounded corners are whole numbers, so lying within 1e-5 of each other means being equal.
uint64_t CornerKey(float x, float y)
{
    return static_cast<uint64_t>(static_cast<int64_t>(x)) << 32 ^ static_cast<uint32_t>(static_cast<int32_t>(y));
}
} // namespace

void SpriteOutlineGenerator::Triangulate(std::vector<Vector2f>& vertices, std::vector<int>& indices) const
{
    if (m_Paths.empty())
        return;
    vertices.clear();
    indices.clear();

    GLUtesselator* tessellator = gluNewTess();
    if (!tessellator)
    {
        ErrorString("Could not create a tessellator for the sprite outline mesh");
        return;
    }
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    SetCallback(tessellator, GLU_TESS_VERTEX_DATA, &OnVertex);
    SetCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, &OnEdgeFlag);
    SetCallback(tessellator, GLU_TESS_COMBINE_DATA, &OnCombine);
    SetCallback(tessellator, GLU_TESS_ERROR_DATA, &OnError);

    size_t pointCount = 0;
    for (const SpriteOutlinePath& path : m_Paths)
        pointCount += path.GetPoints().size();
    // The tessellator keeps pointers to the coordinates until the polygon ends.
    std::vector<std::array<GLdouble, 3>> coordinates;
    coordinates.reserve(pointCount);

    Tessellation tessellation;
    gluTessBeginPolygon(tessellator, &tessellation);
    for (const SpriteOutlinePath& path : m_Paths)
    {
        if (path.GetPoints().empty())
            continue;
        gluTessBeginContour(tessellator);
        for (const SpriteOutlinePoint& point : path.GetPoints())
        {
            coordinates.push_back({point.x, point.y, 0.0});
            gluTessVertex(tessellator, coordinates.back().data(), coordinates.back().data());
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    gluDeleteTess(tessellator);

    if (tessellation.error != 0)
    {
        ErrorString(FormatString("Could not triangulate the sprite outline: %s",
                                 reinterpret_cast<const char*>(gluErrorString(tessellation.error))));
        return;
    }
    // Corners are rounded to whole pixels, so one vertex serves every triangle that meets there.
    std::unordered_map<uint64_t, int> vertexAt;
    indices.reserve(tessellation.corners.size());
    for (const Vector2f& corner : tessellation.corners)
    {
        const float x = std::floor(corner.x + 0.5f);
        const float y = std::floor(corner.y + 0.5f);
        auto found = vertexAt.emplace(CornerKey(x, y), static_cast<int>(vertices.size()));
        if (found.second)
            vertices.emplace_back(x, y);
        indices.push_back(found.first->second);
    }
}
