/*
 * Cuts convex polygons with planes and uses the pieces to bound or extrude a volume.
 * ClipPolygonByPlane is the core step: it yields the part in front of one plane and collects the
 * points where edges cross it. ProjectClippedPolygonsBounds runs it once per polygon and projects
 * what is left, while ClipFrustumToBoundsAndExtrude runs it for six planes in turn, each pass
 * reading the polygons the previous one wrote, and then follows a ray from each remaining vertex.
 */
#include "Runtime/Core/Math/PolygonClipping.h"

#include <utility>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"

namespace
{
// A byte-counted point list that refuses to overflow.
inline void Append(Vector3f* points, uint8_t& count, const Vector3f& p)
{
    // When the list is full the point is dropped, so the byte count stops at 255 and never wraps
    // to 0.
    OrvunAssert(count < kMaxClipVertices);
    if (count < kMaxClipVertices)
        points[count++] = p;
}
}

bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& cutCount, Vector3f* cutPoints)
{
    // Only outCount is reset; cutCount carries on from the caller's value so that several polygons
    // can share one list of cut points.
    outCount = 0;
    if (vertexCount < 3)
        return false;

    // Each edge a to b adds its crossing first and then b if b is in front, which keeps the
    // outline in order. With the plane y >= 0, the triangle (0, 1, 0), (1, -1, 0), (-1, -1, 0)
    // becomes (0.5, 0, 0), (-0.5, 0, 0), (0, 1, 0) and adds two cut points.
    for (int j = 0; j < vertexCount; ++j)
    {
        const Vector3f& a = vertices[j];
        const Vector3f& b = vertices[(j + 1) % vertexCount];
        const bool aBehind = plane.GetDistanceToPoint(a) < 0.0f;
        const bool bBehind = plane.GetDistanceToPoint(b) < 0.0f;
        if (aBehind && bBehind)
            continue;
        if (aBehind != bBehind)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(a, b, plane, &crossing))
            {
                Append(outVertices, outCount, crossing);
                Append(cutPoints, cutCount, crossing);
            }
        }
        if (!bBehind)
            Append(outVertices, outCount, b);
    }
    return outCount > 0;
}

void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, AABBMinMax& bounds)
{
    Vector3f clipped[kMaxClipVertices];
    Vector3f cutPoints[kMaxClipVertices];
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        uint8_t clippedCount = 0;
        // Restarted for each polygon because the cut points are not used here; ClipPolygonByPlane
        // just needs somewhere to put them.
        uint8_t cutCount = 0;
        ClipPolygonByPlane(counts[polygon], vertices, plane, clippedCount, clipped, cutCount, cutPoints);
        for (int i = 0; i < clippedCount; ++i)
        {
            Vector3f projected;
            m.PerspectiveMultiplyPoint3(clipped[i], projected);
            bounds.Encapsulate(projected);
        }
        // Advances by the original count, not the clipped one, since vertices holds the unclipped
        // polygons back to back.
        vertices += counts[polygon];
    }
    bounds.m_Min.x = FloatMax(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = FloatMax(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = FloatMin(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = FloatMin(bounds.m_Max.y, 1.0f);
}

namespace
{
// Working storage of one clipping pass.
struct PolygonSet
{
    static constexpr int kMaxVertices = 256;
    static constexpr int kMaxPolygons = 128;

    Vector3f vertices[kMaxVertices];
    uint8_t counts[kMaxPolygons];
    int vertexCount = 0;
    int polygonCount = 0;

    void Add(const Vector3f* points, int count)
    {
        // A polygon is stored whole or not at all, so the counts always add up to vertexCount and
        // walking the set stays in step.
        const bool fits = polygonCount < kMaxPolygons && vertexCount + count <= kMaxVertices;
        OrvunAssert(fits);
        if (!fits)
            return;
        for (int i = 0; i < count; ++i)
            vertices[vertexCount + i] = points[i];
        vertexCount += count;
        counts[polygonCount++] = static_cast<uint8_t>(count);
    }
};

// The ray p - t * direction for t >= 0 against the box; false when it misses.
bool ExitAlongRay(const Vector3f& p, const Vector3f& direction, const AABBMinMax& bounds, float& outExit)
{
    // Slab test: each axis narrows the range of t in which the ray is inside the box. Starting at
    // 0 rejects boxes that lie wholly behind p.
    float tEnter = 0.0f;
    float tExit = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = -direction[axis];
        // A ray parallel to this pair of faces never crosses them, so it misses unless p already
        // lies between them; skipping the axis also avoids dividing by almost zero.
        if (Abs(d) <= 1e-10f)
        {
            if (p[axis] < bounds.m_Min[axis] || p[axis] > bounds.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (bounds.m_Min[axis] - p[axis]) / d;
        float t2 = (bounds.m_Max[axis] - p[axis]) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tEnter = FloatMax(tEnter, t1);
        tExit = FloatMin(tExit, t2);
        if (tEnter > tExit)
            return false;
    }
    // From p = (0, 0, 0) with direction (0, -1, 0) and a box from -2 to 3 on each axis, y gives t
    // from -2 to 3, so the exit is 3 and the caller's point is (0, 3, 0).
    outExit = tExit;
    return true;
}
}

void ClipFrustumToBoundsAndExtrude(const Vector3f corners[8], const Vector3f& direction, const AABBMinMax& bounds,
                                   std::vector<Vector3f>& outPoints)
{
    // Corners 0 to 3 and 4 to 7 must each go round one end of the frustum, with corner i joined to
    // corner i + 4.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // The normals point into the box, so being in front of all six planes means being inside. With
    // m_Min.y = -2 the first plane tests y + 2 >= 0.
    const Plane planes[6] = {
        Plane(Vector3f(0.0f, 1.0f, 0.0f), -bounds.m_Min.y), Plane(Vector3f(0.0f, -1.0f, 0.0f), bounds.m_Max.y),
        Plane(Vector3f(1.0f, 0.0f, 0.0f), -bounds.m_Min.x), Plane(Vector3f(-1.0f, 0.0f, 0.0f), bounds.m_Max.x),
        Plane(Vector3f(0.0f, 0.0f, 1.0f), -bounds.m_Min.z), Plane(Vector3f(0.0f, 0.0f, -1.0f), bounds.m_Max.z),
    };

    PolygonSet sets[2];
    PolygonSet* current = &sets[0];
    PolygonSet* next = &sets[1];
    for (const int(&face)[4] : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    Vector3f clipped[kMaxClipVertices];
    Vector3f cutPoints[kMaxClipVertices];
    for (int p = 0; p < 6; ++p)
    {
        next->vertexCount = next->polygonCount = 0;
        // Shared by all polygons of this pass, because the cap is built from the cuts of every
        // face, and reset for each plane.
        uint8_t cutCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(current->counts[i], polygon, planes[p], clippedCount, clipped, cutCount, cutPoints))
                next->Add(clipped, clippedCount);
            polygon += current->counts[i];
        }
        // The cut points close the hole the plane made (a cap lying on it).
        if (p < 5 && cutCount > 0)
            next->Add(cutPoints, cutCount);
        // The set just filled becomes the input of the next plane, and after the last plane
        // current holds the final result.
        std::swap(current, next);
    }

    if (current->polygonCount == 0)
        return;

    // At most two points per vertex. Vertices shared by faces are repeated, so a frustum wholly
    // inside gives 6 * 4 = 24 vertices and up to 48 points.
    outPoints.reserve(outPoints.size() + 2 * current->vertexCount);
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& p = current->vertices[i];
        outPoints.push_back(p);
        float exit;
        if (ExitAlongRay(p, direction, bounds, exit))
            outPoints.push_back(p - direction * exit);
    }
}
