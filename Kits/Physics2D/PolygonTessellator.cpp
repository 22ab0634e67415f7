/*
 * Turns outlines into convex pieces in two passes. The first copies the points into a Cut and runs
 * GLU, whose callbacks reach that Cut through the polygon data pointer and write back vertex
 * indices, three to a triangle. The second gives the triangles one winding and joins neighbours
 * with Merge while the union passes its tests. Both passes name points by their index in one
 * vertex deque, so equal indices mean a shared corner.
 */
#include "Kits/Physics2D/PolygonTessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <deque>

#include <box2d/b2_common.h>

namespace Physics2DKit
{
namespace
{
struct Vertex
{
    GLdouble xyz[3];
    int index;
};

// What the callbacks fill, reached through the polygon data pointer.
struct Cut
{
    std::deque<Vertex> vertices;  // stable addresses: GLU keeps pointers to them
    std::vector<int> triangleCorners;
    GLenum error = 0;

    // Numbers the vertex by its position, since size() is read before the push. The reference
    // stays good because push_back on a deque moves no element.
    Vertex& Add(double x, double y)
    {
        vertices.push_back(Vertex{{x, y, 0.0}, static_cast<int>(vertices.size())});
        return vertices.back();
    }
};

// Starts and ends of primitives need no record: with separate triangles, three corners in a row
// are one triangle, so a single list is enough.
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEnd(void*) {}
// With an edge-flag callback GLU gives separate triangles only, never fans or strips.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    static_cast<Cut*>(data)->triangleCorners.push_back(static_cast<Vertex*>(vertex)->index);
}
// Crossing outlines meet at new points.
void GLAPIENTRY OnCombine(GLdouble coordinates[3], void*[4], GLfloat[4], void** out, void* data)
{
    *out = &static_cast<Cut*>(data)->Add(coordinates[0], coordinates[1]);
}
void GLAPIENTRY OnError(GLenum error, void* data) { static_cast<Cut*>(data)->error = error; }

typedef std::vector<int> Piece;  // vertex indices, counter-clockwise

// Twice the signed area of o, a, b: positive when they turn counter-clockwise, 0 when collinear.
// (0,0), (1,0), (0,1) gives 1.
double Cross(const Vertex& o, const Vertex& a, const Vertex& b)
{
    return (a.xyz[0] - o.xyz[0]) * (b.xyz[1] - o.xyz[1]) - (a.xyz[1] - o.xyz[1]) * (b.xyz[0] - o.xyz[0]);
}

bool IsConvex(const Piece& piece, const std::deque<Vertex>& vertices)
{
    const size_t n = piece.size();
    // The test is negated so that a straight corner and a NaN both fail.
    for (size_t i = 0; i < n; ++i)
        if (!(Cross(vertices[piece[i]], vertices[piece[(i + 1) % n]], vertices[piece[(i + 2) % n]]) > 0.0))
            return false;
    return true;
}

// The union of two pieces across an edge they share in opposite directions, if it is convex and
// small enough.
bool Merge(const Piece& p, const Piece& q, const std::deque<Vertex>& vertices, Piece& merged)
{
    // The two shared corners are counted in both pieces: two triangles give 3 + 3 - 2 = 4 corners.
    if (p.size() + q.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices))
        return false;
    const size_t n = p.size(), m = q.size();
    for (size_t i = 0; i < n; ++i)
    {
        const int a = p[i], b = p[(i + 1) % n];
        for (size_t j = 0; j < m; ++j)
        {
            if (q[j] != b || q[(j + 1) % m] != a)
                continue;
            // With p = 0 1 2 and q = 2 1 3 the shared edge runs from 1 to 2: p from b on gives 2 0
            // 1, q adds 3, and the union is 2 0 1 3.
            merged.clear();
            for (size_t k = 0; k < n; ++k)
                merged.push_back(p[(i + 1 + k) % n]);  // b ... a
            for (size_t k = 2; k < m; ++k)
                merged.push_back(q[(j + k) % m]);  // after a, up to before b
            return IsConvex(merged, vertices);
        }
    }
    return false;
}
}  // namespace

bool CutIntoConvexPieces(const std::vector<Outline>& outlines, std::vector<Outline>& pieces, std::string& problem)
{
    pieces.clear();
    Cut cut;
    for (const Outline& outline : outlines)
        for (const b2Vec2& point : outline)
            cut.Add(point.x, point.y);
    GLUtesselator* tessellator = gluNewTess();
    if (!tessellator)
    {
        problem = "the polygon tessellator could not be made";
        return false;
    }
    typedef void(GLAPIENTRY * Callback)();
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&OnBegin));
    gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&OnEnd));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tessellator, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tessellator, &cut);
    // The outline points sit at the front of the deque in input order, so one running index finds
    // them; points from OnCombine are appended behind.
    size_t next = 0;
    for (const Outline& outline : outlines)
    {
        gluTessBeginContour(tessellator);
        for (size_t i = 0; i < outline.size(); ++i, ++next)
            gluTessVertex(tessellator, cut.vertices[next].xyz, &cut.vertices[next]);
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    gluDeleteTess(tessellator);
    if (cut.error != 0)
    {
        problem = std::string("the outlines could not be cut into pieces: ") +
                  reinterpret_cast<const char*>(gluErrorString(cut.error));
        return false;
    }

    std::vector<Piece> merged;
    for (size_t t = 0; t + 2 < cut.triangleCorners.size(); t += 3)
    {
        Piece triangle(cut.triangleCorners.begin() + t, cut.triangleCorners.begin() + t + 3);
        const double area = Cross(cut.vertices[triangle[0]], cut.vertices[triangle[1]], cut.vertices[triangle[2]]);
        // Merge knows a shared edge by its opposite directions, so a clockwise triangle would not
        // match its counter-clockwise neighbours.
        if (area < 0.0)
            std::swap(triangle[1], triangle[2]);
        merged.push_back(triangle);
    }
    // Greedy: each piece takes in neighbours as long as the union stays convex and small enough.
    for (size_t i = 0; i < merged.size(); ++i)
    {
        bool grew = true;
        while (grew)
        {
            grew = false;
            // Scans again from i + 1 after each join, because the larger piece has new edges that
            // may fit a neighbour refused before.
            for (size_t j = i + 1; j < merged.size(); ++j)
            {
                Piece joined;
                if (!Merge(merged[i], merged[j], cut.vertices, joined))
                    continue;
                merged[i] = joined;
                merged.erase(merged.begin() + static_cast<long>(j));
                grew = true;
                break;
            }
        }
    }
    for (const Piece& piece : merged)
    {
        Outline points;
        for (int index : piece)
            points.push_back(b2Vec2(static_cast<float>(cut.vertices[index].xyz[0]),
                                    static_cast<float>(cut.vertices[index].xyz[1])));
        pieces.push_back(points);
    }
    return true;
}
}  // namespace Physics2DKit
