/*
 * Turns stored outlines into convex polygon shapes on a body. BuildShapes takes the paths from the
 * subclass; BuildPolygonShapes maps them into the body's space, has them cut into convex pieces,
 * and welds and checks each piece. Fixtures are created only after the whole cut has succeeded, so
 * a failed cut adds none and is reported through ShapeRefused.
 */
#include "Runtime/Physics2D/PolygonColliderBase2D.h"

#include <array>
#include <cmath>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Kits/Physics2D/PolygonTessellator.h"

namespace
{
// Both limits are squared to spare a square root: 0.005 squared is 2.5e-5, and 1e6 squared is
// 1e12.
constexpr float kWeldSquaredDistance = 2.5e-5f;
constexpr float kRejectSquaredLength = 1e12f;
constexpr float kMinimumPieceArea = 1.1920929e-7f;

// Twice the signed area of the triangle: positive when b lies left of the line from origin to a.
// For (0,0), (1,0), (0,1) it is 1.
float Cross(const b2Vec2& origin, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}
}  // namespace

std::vector<b2Vec2> TransformPolygonPath(const Polygon2D::Path& path, const Matrix4x4f& matrix,
                                         const Vector3f& scale)
{
    std::vector<b2Vec2> kept;
    kept.reserve(path.size());
    for (const Vector2f& point : path)
    {
        const Vector3f v = matrix.MultiplyPoint3(Vector3f(point.x * scale.x, point.y * scale.y, 0.0f));
        const float squaredLength = v.x * v.x + v.y * v.y + v.z * v.z;
        // One bad point discards the whole path. Large finite coordinates can overflow to infinity
        // when squared, and the negated comparison rejects a NaN as well.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            !(squaredLength <= kRejectSquaredLength))
            return {};
        const b2Vec2 mapped(v.x, v.y);
        // Measured from the last kept point, so small steps add up: of x = 0, 0.003 and 0.006, the
        // second is dropped and the third kept. The last point is not compared with the first.
        if (!kept.empty() && b2DistanceSquared(mapped, kept.back()) <= kWeldSquaredDistance)
            continue;
        kept.push_back(mapped);
    }
    return kept;
}

bool IsValidPolygonPiece(const b2Vec2* vertices, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    // Gift wrapping from the rightmost corner (lowest on a tie), turning clockwise.
    int start = 0;
    for (int i = 1; i < count; ++i)
        if (vertices[i].x > vertices[start].x ||
            (vertices[i].x == vertices[start].x && vertices[i].y < vertices[start].y))
            start = i;
    std::array<int, b2_maxPolygonVertices + 1> hull;
    int hullCount = 0;
    int current = start;
    do
    {
        // A walk that has not closed after 9 entries, one more than a piece may have corners, is
        // given up before it writes past the array.
        if (hullCount == int(hull.size()))
            return false;
        hull[hullCount++] = current;
        int next = (current + 1) % count;
        for (int candidate = 0; candidate < count; ++candidate)
        {
            if (candidate == current)
                continue;
            const float turn = Cross(vertices[current], vertices[next], vertices[candidate]);
            // A negative turn puts the candidate right of the current edge, so it replaces next;
            // in the end no corner lies to the right. On a straight line the farther corner wins,
            // which leaves corners in the middle of an edge out of the hull.
            if (turn < 0.0f || (turn == 0.0f && b2DistanceSquared(vertices[current], vertices[candidate]) >
                                                    b2DistanceSquared(vertices[current], vertices[next])))
                next = candidate;
        }
        current = next;
    } while (current != start);
    // Corners all on one line give a walk to the far end and back, which is 2 entries.
    if (hullCount <= 2)
        return false;
    float twiceArea = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const b2Vec2& a = vertices[hull[i]];
        const b2Vec2& b = vertices[hull[(i + 1) % hullCount]];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const float area = std::fabs(twiceArea * 0.5f);
    return std::isfinite(area) && area > kMinimumPieceArea;
}

bool BuildPolygonShapes(const std::vector<Polygon2D::Path>& paths, const Matrix4x4f& matrix, const Vector3f& scale,
                        std::vector<b2PolygonShape>& shapes, std::string& problem)
{
    // Cleared before anything can fail, so a failed cut leaves no shapes from an earlier call.
    shapes.clear();
    std::vector<Physics2DKit::Outline> outlines;
    for (const Polygon2D::Path& path : paths)
        if (path.size() >= 3)
            outlines.push_back(TransformPolygonPath(path, matrix, scale));
    if (outlines.empty())
        return true;
    std::vector<Physics2DKit::Outline> pieces;
    if (!Physics2DKit::CutIntoConvexPieces(outlines, pieces, problem))
        return false;
    for (const Physics2DKit::Outline& piece : pieces)
    {
        std::array<b2Vec2, b2_maxPolygonVertices> kept;
        int count = 0;
        for (const b2Vec2& vertex : piece)
        {
            if (count > 0 && b2DistanceSquared(vertex, kept[count - 1]) <= kWeldSquaredDistance)
                continue;
            if (count == b2_maxPolygonVertices)
            {
                // Too many corners: a count of 0 makes the check below drop the piece. The weld
                // test runs first, so a ninth corner that repeats the eighth does no harm.
                count = 0;
                break;
            }
            kept[count++] = vertex;
        }
        if (count < 3 || !IsValidPolygonPiece(kept.data(), count))
            continue;
        // The library welds again more coarsely and aborts on what is left degenerate: such a
        // piece is dropped like any other invalid one.
        b2PolygonShape shape;
        std::string refused;
        if (Physics2DKit::MakePolygon(shape, kept.data(), count, refused))
            shapes.push_back(shape);
    }
    return true;
}

void PolygonColliderBase2D::BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale)
{
    const std::vector<Polygon2D::Path>& paths = GetPaths();
    // The first path decides for all: if it has fewer than 3 points nothing is built, whereas a
    // later short path is merely left out.
    if (paths.empty() || paths.front().size() < 3)
        return;
    std::vector<b2PolygonShape> shapes;
    std::string problem;
    if (!BuildPolygonShapes(paths, matrix, scale, shapes, problem))
    {
        ShapeRefused(problem);
        return;
    }
    for (const b2PolygonShape& shape : shapes)
        CreateFixtures(shape, body);
}
