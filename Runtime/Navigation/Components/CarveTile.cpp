/*
 * Cuts obstacle boxes out of one tile of the navigation mesh and puts the result in the tile's
 * place. CarveTile turns each obstacle into a convex hull of planes, copies the tile's ground
 * polygons into a CarvePolygonSet, and lets CarvePolygons clip, subtract and merge them hull by
 * hull. RemoveDegeneratePolygons then links neighbours, which has to wait for the last cut because
 * cutting shifts polygon indices, and WriteCarvedTile serialises the set. The work is done
 * relative to the tile's centre on a grid of hundredths, so equal corners compare exactly. The
 * set's polygons and tilePolygons run in parallel, the second naming the source polygon of the
 * first.
 */
#include "Runtime/Navigation/Components/CarveTile.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/NavMeshTileWriter.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
constexpr float kAlignedAxis = 0.9848077f;  // cos 10 degrees
// One step of the carve grid. Snapping moves a coordinate by about half a step at most, so a
// vertex that lay on the tile's border still counts as on it.
constexpr float kBorderTolerance = 0.01f;
// Polygons store their vertex indices in 16 bits.
constexpr int kMaxTileVertices = 65535;
// A neighbour is stored as its index plus one, so the highest value is 32767 and the top bit of
// the 16 stays clear.
constexpr int kMaxTilePolygons = 0x7FFF;

// Zero gives -1, never 0. BuildCarveHull can live with that: the offset it scales is then
// multiplied by a normal component of 0.
float Sign(float v) { return v > 0.0f ? 1.0f : -1.0f; }

// Negative inside the hull, zero on the plane, positive outside, since the normals point outwards.
float PlaneValue(const CarvePlane& plane, const float* p)
{
    return plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] + plane.offset;
}

void AddPlane(CarveHull& hull, const Vector3f& normal, const Vector3f& point)
{
    // The offset makes the plane's value zero at the given point.
    CarvePlane plane = {{normal.x, normal.y, normal.z}, -Dot(normal, point)};
    hull.push_back(plane);
}

void AddWorldPlane(CarveHull& hull, int axis, float sign, float at)
{
    // With sign 1 and at 3 the value is p - 3, positive beyond 3. With sign -1 and at -2 it is -p
    // - 2, positive below -2.
    CarvePlane plane = {{0.0f, 0.0f, 0.0f}, -sign * at};
    plane.normal[axis] = sign;
    hull.push_back(plane);
}

void Snap3(float* out, const float* v)
{
    for (int k = 0; k < 3; ++k)
        out[k] = SnapToCarveGrid(v[k]);
}

CarvePiece Triangle(const float* a, const float* b, const float* c)
{
    // The order of the corners is the winding, which IsValidCarvePolygon and TryMerge both depend
    // on.
    CarvePiece piece;
    NavCopy(piece.verts, a);
    NavCopy(piece.verts + 3, b);
    NavCopy(piece.verts + 6, c);
    piece.count = 3;
    return piece;
}

// Exact comparison is enough, because the pieces' corners have all gone through SnapToCarveGrid.
bool SameVertex(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Whether every corner turns the mesh's way.
bool StrictlyConvex(const float* verts, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float* a = verts + ((i + count - 1) % count) * 3;
        const float* b = verts + i * 3;
        const float* c = verts + ((i + 1) % count) * 3;
        // Turn at b in the xz plane: going along +z and then +x gives a positive value. Written as
        // a negated test so that straight corners and NaN are both refused.
        if (!((b[2] - a[2]) * (c[0] - b[0]) - (b[0] - a[0]) * (c[2] - b[2]) > 0.0f))
            return false;
    }
    return true;
}

// The union of two pieces sharing an edge in opposite directions; false when they share none or
// the union is too large or not strictly convex.
bool TryMerge(const CarvePiece& a, const CarvePiece& b, CarvePiece& merged)
{
    // The two shared corners count once, so two triangles make 3 + 3 - 2 = 4. This check also
    // keeps the copies below within merged.verts.
    if (a.count + b.count - 2 > kNavMaxPolyVerts)
        return false;
    for (int i = 0; i < a.count; ++i)
    {
        const float* a0 = a.verts + i * 3;
        const float* a1 = a.verts + ((i + 1) % a.count) * 3;
        for (int j = 0; j < b.count; ++j)
        {
            const float* b0 = b.verts + j * 3;
            const float* b1 = b.verts + ((j + 1) % b.count) * 3;
            // Both pieces wind the same way, so a shared edge runs a0 to a1 in one and a1 to a0 in
            // the other.
            if (!SameVertex(a0, b1) || !SameVertex(a1, b0))
                continue;
            // Walks a from a1 round to a0, then adds b's corners after a0, leaving out its two
            // shared ones. The result keeps the winding.
            merged.count = 0;
            for (int k = 0; k < a.count; ++k)
                NavCopy(merged.verts + 3 * merged.count++, a.verts + ((i + 1 + k) % a.count) * 3);
            for (int k = 2; k < b.count; ++k)
                NavCopy(merged.verts + 3 * merged.count++, b.verts + ((j + k) % b.count) * 3);
            // The first shared edge settles the answer. On false, merged may already be filled and
            // must not be used.
            return StrictlyConvex(merged.verts, merged.count);
        }
    }
    return false;
}

void GatherPolygon(const CarvePolygonSet& set, const CarvePolygon& polygon, float* out)
{
    // out needs room for three floats per corner; callers size it for kNavMaxPolyVerts.
    for (int k = 0; k < polygon.vertCount; ++k)
        NavCopy(out + k * 3, &set.vertices[polygon.verts[k] * 3]);
}

uint16_t BorderCode(const float* a, const float* b, const NavMeshTileHeader& header)
{
    // Takes world positions, as the header's bounds are. Both ends must lie on the same side of
    // the tile; an edge that merely touches a border with one end is an inner edge and gets 0.
    const auto near = [](float v, float bound) { return std::fabs(v - bound) <= kBorderTolerance; };
    if (near(a[0], header.bmax[0]) && near(b[0], header.bmax[0]))
        return kNavExternalLink | 0;
    if (near(a[2], header.bmax[2]) && near(b[2], header.bmax[2]))
        return kNavExternalLink | 2;
    if (near(a[0], header.bmin[0]) && near(b[0], header.bmin[0]))
        return kNavExternalLink | 4;
    if (near(a[2], header.bmin[2]) && near(b[2], header.bmin[2]))
        return kNavExternalLink | 6;
    return 0;
}

void AppendDetail(const CarvePolygon& polygon, const NavMeshTileSlot& tile, int tilePolygon, bool heightMesh,
                  NavTileWriterInput& input)
{
    NavMeshDetailMesh mesh = {};
    // The bases are read before anything is appended, so they point at this polygon's own range;
    // vertices are counted in triples of floats.
    mesh.vertBase = static_cast<uint32_t>(input.detailVerts.size() / 3);
    mesh.triBase = static_cast<uint32_t>(input.detailTris.size());
    if (!heightMesh && polygon.carved)
    {
        // A fan over the piece's own vertices; every edge is a polygon edge.
        const int triangles = polygon.vertCount - 2;
        for (int k = 0; k < triangles; ++k)
        {
            // Each triangle marks which of its sides lie on the polygon's outline. The middle side
            // always does, the first only in the first triangle, the last only in the last. A quad
            // gives (0,1,2) with 5 and (0,2,3) with 20; a lone triangle has all three, 21. The
            // inner diagonals stay unmarked.
            const uint16_t flags = static_cast<uint16_t>(4 | (k == 0 ? 1 : 0) | (k == triangles - 1 ? 16 : 0));
            input.detailTris.push_back({{0, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2)}, flags});
        }
        mesh.triCount = static_cast<uint16_t>(triangles);
        input.detailMeshes.push_back(mesh);
        return;
    }
    // Uncut polygons, and all polygons of a height mesh tile, keep the detail of the polygon they
    // came from.
    const NavMeshDetailMesh& old = tile.detailMeshes[tilePolygon];
    const int oldCount = tile.polys[tilePolygon].vertCount;
    const float* verts = tile.detailVerts + old.vertBase * 3;
    input.detailVerts.insert(input.detailVerts.end(), verts, verts + old.vertCount * 3);
    mesh.vertCount = old.vertCount;
    // Detail vertices are numbered after the polygon's corners, so a changed corner count moves
    // them: from 4 corners to 6, index 4 becomes 6.
    const int shift = heightMesh ? polygon.vertCount - oldCount : 0;
    const int limit = polygon.vertCount + old.vertCount;
    for (int j = 0; j < old.triCount; ++j)
    {
        NavMeshDetailTriangle tri = tile.detailTris[old.triBase + j];
        bool inside = true;
        for (uint16_t& index : tri.verts)
        {
            const int shifted = index + shift;
            // Tested as an int before the cast, because a negative index would wrap to a large
            // 16-bit one. One bad corner drops the whole triangle.
            inside = inside && shifted >= 0 && shifted < limit;
            index = static_cast<uint16_t>(shifted);
        }
        if (!inside)
            continue;
        // The source's marks describe the outline before cutting, so a height mesh tile carries
        // none.
        if (heightMesh)
            tri.edgeFlags = 0;
        input.detailTris.push_back(tri);
        ++mesh.triCount;
    }
    input.detailMeshes.push_back(mesh);
}
}  // namespace

int CarvePolygonSet::AddVertex(const float* v)
{
    // Equal positions share one index, and RemoveDegeneratePolygons recognises a common edge by
    // those indices. Vertices are never removed, so indices handed out stay valid even when their
    // polygon is gone.
    const std::array<float, 3> key = {v[0], v[1], v[2]};
    auto found = m_VertexIndex.find(key);
    if (found != m_VertexIndex.end())
        return found->second;
    const int index = GetVertexCount();
    vertices.insert(vertices.end(), v, v + 3);
    m_VertexIndex.emplace(key, index);
    return index;
}

float SnapToCarveGrid(float value)
{
    // Rounds to the nearest hundredth. The value times 100 must fit an int, which positions
    // relative to the tile's centre keep small.
    const float scaled = 100.0f * value + 0.5f;
    int whole = static_cast<int>(scaled);
    // The cast cuts towards zero, so negative values need a step down to give the floor: -0.237
    // scales to -23.2, is cut to -23, becomes -24 and returns -0.24.
    if (static_cast<float>(whole) > scaled)
        --whole;
    return static_cast<float>(whole) * 0.01f;
}

bool IsValidCarvePolygon(const float* verts, int count)
{
    if (count < 3)
        return false;
    // A fan of signed areas from the first corner, so a polygon wound the wrong way comes out
    // negative and fails.
    float area = 0.0f;
    for (int k = 1; k + 1 < count; ++k)
        area += NavTriArea2D(verts, verts + k * 3, verts + (k + 1) * 3);
    float longest = 0.0f;
    for (int k = 1; k < count; ++k)
    {
        const float dx = verts[k * 3] - verts[0], dy = verts[k * 3 + 1] - verts[1], dz = verts[k * 3 + 2] - verts[2];
        longest = std::max(longest, dx * dx + dy * dy + dz * dz);
    }
    // Area grows as length times width, so comparing its square with the squared length tests the
    // width alone: slivers around 0.0001 wide or less are refused, whatever their length.
    return area > 0.0f && area * area > longest * 1e-8f;
}

// Fills hull with outward planes relative to centre. False means that a box axis has practically
// no length and the obstacle cannot be carved.
bool BuildCarveHull(const CarveEntry& entry, const float* centre, float climbHeight, float radius, CarveHull& hull)
{
    hull.clear();
    const Matrix4x4f& m = entry.shape.matrix;
    const Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    const float half[3] = {entry.shape.halfSize.x, entry.shape.halfSize.y, entry.shape.halfSize.z};
    const Vector3f c(centre[0], centre[1], centre[2]);
    const Vector3f t = m.GetPosition() - c;
    // Squared length below 1e-8 is a length below 0.0001, too short to give a reliable direction.
    for (const Vector3f& axis : axes)
        if (SqrMagnitude(axis) < 1e-8f)
            return false;
    Vector3f units[3];
    for (int k = 0; k < 3; ++k)
    {
        const Vector3f& axis = axes[k];
        const Vector3f a = Normalize(axis);
        units[k] = a;
        // Pushing a face by radius in x and in z, each away from the box, moves its plane by
        // radius * (|a.x| + |a.z|): exactly radius for a face along a world axis, 1.4 * radius for
        // a direction of (0.6, 0, 0.8).
        const float sx = Sign(a.x), sz = Sign(a.z);
        // Of each pair, the face that looks down is lowered by climbHeight: this one when the axis
        // points up, the other when it points down. CarveTile passes the tile's walkableHeight, so
        // floor under an obstacle without headroom is cut as well.
        const Vector3f low =
            t - axis * half[k] + Vector3f(-radius * sx, a.y > 0.0f ? -climbHeight : 0.0f, -radius * sz);
        const Vector3f high =
            t + axis * half[k] + Vector3f(radius * sx, a.y < 0.0f ? -climbHeight : 0.0f, radius * sz);
        AddPlane(hull, -a, low);
        AddPlane(hull, a, high);
    }
    const Vector3f low = entry.bounds.min - c;
    const Vector3f high = entry.bounds.max - c;
    // Slanted faces pushed outwards meet in corners far from the box, so the grown world bounds
    // trim them. An axis the box already nearly follows is skipped: turned by 45 degrees about y,
    // the box gets x and z planes, as 0.707 is below the limit, but no y planes.
    for (int w = 0; w < 3; ++w)
    {
        bool aligned = false;
        for (const Vector3f& a : units)
            aligned = aligned || std::fabs((&a.x)[w]) > kAlignedAxis;
        if (aligned)
            continue;
        const float grow = w == 1 ? climbHeight : radius;
        AddWorldPlane(hull, w, -1.0f, (&low.x)[w] - grow);
        AddWorldPlane(hull, w, 1.0f, (&high.x)[w] + (w == 1 ? 0.0f : radius));
    }
    return true;
}

// Clips the polygon by one plane after another and returns the corner count, 0 when nothing is
// left. A polygon that merely touches the hull returns its touching corners, so 1 and 2 are
// possible results.
int ClipPolygonByHull(const float* verts, int count, const CarveHull& hull, float* out)
{
    // Each pass reads one buffer and writes the other. The first reads the caller's vertices,
    // which are never written to.
    float buffers[2][kCarveClipVertices * 3];
    const float* in = verts;
    int n = count;
    int target = 0;
    for (const CarvePlane& plane : hull)
    {
        float* result = buffers[target];
        int m = 0;
        for (int i = 0; i < n && m < kCarveClipVertices; ++i)
        {
            const float* a = in + i * 3;
            const float* b = in + ((i + 1) % n) * 3;
            const float da = PlaneValue(plane, a), db = PlaneValue(plane, b);
            // A corner on the plane is kept here and excluded from the crossing test below by its
            // strict signs, so it is not emitted twice.
            if (da <= 0.0f)
                NavCopy(result + 3 * m++, a);
            if (((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) && m < kCarveClipVertices)
            {
                // Distance along the edge where the value is zero: da = -1 and db = 3 give 0.25.
                // The signs differ, so the divisor is never zero.
                const float s = da / (da - db);
                for (int k = 0; k < 3; ++k)
                    result[3 * m + k] = a[k] + (b[k] - a[k]) * s;
                ++m;
            }
        }
        n = m;
        in = result;
        target ^= 1;
        if (n == 0)
            return 0;
    }
    std::memcpy(out, in, sizeof(float) * 3 * n);
    return n;
}

// Covers P minus Q with triangles, Q being the convex overlap that ClipPolygonByHull found inside
// P.
void SubtractHull(const float* p, int pCount, const float* q, int qCount, std::vector<CarvePiece>& pieces)
{
    // Which corners to join is decided on the exact overlap; the stored pieces use these rounded
    // copies.
    std::vector<float> snapped(static_cast<size_t>(qCount) * 3);
    for (int i = 0; i < qCount; ++i)
        Snap3(&snapped[i * 3], q + i * 3);
    // The exact triangle must hold up, which drops those lying flat on P's boundary, and so must
    // the rounded one, which drops those that collapse on the grid. The rounded one is stored.
    const auto keep = [&pieces](const CarvePiece& raw, const CarvePiece& gridded) {
        if (!IsValidCarvePolygon(raw.verts, 3) || !IsValidCarvePolygon(gridded.verts, 3))
            return false;
        pieces.push_back(gridded);
        return true;
    };
    // The hull touches P in one point: P is fanned around it, and the edges that contain the point
    // yield nothing.
    if (qCount == 1)
    {
        for (int k = 0; k < pCount; ++k)
        {
            const float* a = p + k * 3;
            const float* b = p + ((k + 1) % pCount) * 3;
            keep(Triangle(a, b, q), Triangle(a, b, &snapped[0]));
        }
        return;
    }
    // For Q corner e, first holds the P corner joined to the Q edge arriving at e, last the one
    // joined to the edge leaving it; -1 means that edge got no triangle.
    std::vector<int> first(qCount, -1), last(qCount, -1);
    for (int i = 0; i < qCount; ++i)
    {
        const int previous = (i + qCount - 1) % qCount;
        const float* qi = q + i * 3;
        const float* qp = q + previous * 3;
        int best = -1;
        float bestValue = 0.0f;
        for (int m = 0; m < pCount; ++m)
        {
            // With the edge taken backwards, P corners beyond it give positive values. All
            // candidates share the base, so the largest area is the farthest corner. If none is
            // positive, the edge lies on P's boundary.
            const float value = NavTriArea2D(qi, qp, p + m * 3);
            if (value > bestValue)
            {
                bestValue = value;
                best = m;
            }
        }
        if (best < 0)
            continue;
        first[i] = best;
        last[previous] = best;
        keep(Triangle(qi, qp, p + best * 3), Triangle(&snapped[i * 3], &snapped[previous * 3], p + best * 3));
    }
    // Each P edge is covered at most once, though two fans may reach it. A square hole inside a
    // square gives 4 triangles on Q's edges and 4 on P's, 8 in all.
    std::vector<char> used(pCount, 0);
    const auto fill = [&](int edge, int e) {
        const float* a = p + edge * 3;
        const float* b = p + ((edge + 1) % pCount) * 3;
        // An edge already covered lets the walk go on; a triangle that fails stops it.
        if (used[edge])
            return true;
        if (!keep(Triangle(a, b, q + e * 3), Triangle(a, b, &snapped[e * 3])))
            return false;
        used[edge] = 1;
        return true;
    };
    // Each Q vertex fans over the P edges between the triangles of its two Q edges. Where one of
    // those edges lies on P's boundary it has no triangle, and the fan from the other side runs
    // on until it meets that boundary: a fan whose start is missing is still walked from its end.
    for (int e = 0; e < qCount; ++e)
    {
        // The step limit ends the walk when last[e] is -1, a value k never takes.
        if (first[e] >= 0)
            for (int k = first[e], steps = 0; k != last[e] && steps < pCount; k = (k + 1) % pCount, ++steps)
                if (!fill(k, e))
                    break;
        // Walking backwards, the edge to fill is the one that ends at corner k, hence k - 1.
        if (last[e] >= 0)
            for (int k = last[e], steps = 0; k != first[e] && steps < pCount; k = (k + pCount - 1) % pCount, ++steps)
                if (!fill((k + pCount - 1) % pCount, e))
                    break;
    }
}

void MergePieces(std::vector<CarvePiece>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            CarvePiece merged;
            if (!TryMerge(pieces[i], pieces[j], merged))
                continue;
            pieces[i] = merged;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        }
}

// Replaces each polygon the hull reaches by what is left of it; true if any was replaced.
bool CarvePolygons(CarvePolygonSet& set, const CarveHull& hull)
{
    bool changed = false;
    std::vector<CarvePiece> pieces;
    // Limits the loop to the polygons present at the start. New pieces go behind end, because they
    // still touch the hull and would be cut again without end.
    int end = static_cast<int>(set.polygons.size());
    int j = 0;
    while (j < end)
    {
        // A copy, since the erase and push_back below would invalidate a reference.
        const CarvePolygon polygon = set.polygons[j];
        float verts[kNavMaxPolyVerts * 3];
        GatherPolygon(set, polygon, verts);
        float clipped[kCarveClipVertices * 3];
        const int clippedCount = ClipPolygonByHull(verts, polygon.vertCount, hull, clipped);
        if (clippedCount == 0)
        {
            ++j;
            continue;
        }
        pieces.clear();
        SubtractHull(verts, polygon.vertCount, clipped, clippedCount, pieces);
        MergePieces(pieces);
        const int tilePolygon = set.tilePolygons[j];
        // The next polygon moves into place j, so j is not advanced. When the hull covers the
        // polygon completely there are no pieces and it simply disappears.
        set.polygons.erase(set.polygons.begin() + j);
        set.tilePolygons.erase(set.tilePolygons.begin() + j);
        --end;
        changed = true;
        for (const CarvePiece& piece : pieces)
        {
            if (!IsValidCarvePolygon(piece.verts, piece.count))
                continue;
            CarvePolygon added;
            added.vertCount = piece.count;
            added.carved = 1;
            // Past 65535 vertices the cast wraps; as the set never drops vertices, the count check
            // in WriteCarvedTile then refuses the whole tile.
            for (int k = 0; k < piece.count; ++k)
                added.verts[k] = static_cast<uint16_t>(set.AddVertex(piece.verts + k * 3));
            float stored[kNavMaxPolyVerts * 3];
            GatherPolygon(set, added, stored);
            if (!IsValidCarvePolygon(stored, added.vertCount))
                continue;
            set.polygons.push_back(added);
            set.tilePolygons.push_back(tilePolygon);
        }
    }
    return changed;
}

void RemoveDegeneratePolygons(CarvePolygonSet& set)
{
    // Both arrays are compacted in step, and before linking, because the links store final
    // indices.
    size_t kept = 0;
    for (size_t i = 0; i < set.polygons.size(); ++i)
    {
        float verts[kNavMaxPolyVerts * 3];
        GatherPolygon(set, set.polygons[i], verts);
        if (!IsValidCarvePolygon(verts, set.polygons[i].vertCount))
            continue;
        set.polygons[kept] = set.polygons[i];
        set.tilePolygons[kept] = set.tilePolygons[i];
        ++kept;
    }
    set.polygons.resize(kept);
    set.tilePolygons.resize(kept);
    // Maps an edge, as its smaller and larger vertex index, to the polygon and side seen first, so
    // the direction of the edge does not matter.
    std::map<std::pair<uint16_t, uint16_t>, std::pair<int, int>> sides;
    for (size_t i = 0; i < set.polygons.size(); ++i)
    {
        CarvePolygon& polygon = set.polygons[i];
        for (int e = 0; e < polygon.vertCount; ++e)
        {
            polygon.neis[e] = 0;
            const uint16_t a = polygon.verts[e], b = polygon.verts[(e + 1) % polygon.vertCount];
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = sides.find(key);
            if (found == sides.end())
            {
                sides.emplace(key, std::make_pair(static_cast<int>(i), e));
                continue;
            }
            const int other = found->second.first;
            if (other < 0)
                continue;  // a third polygon on one edge links to none
            // Stored plus one so that 0 can mean no neighbour: polygons 2 and 5 sharing an edge
            // store 6 and 3.
            polygon.neis[e] = static_cast<uint16_t>(other + 1);
            set.polygons[other].neis[found->second.second] = static_cast<uint16_t>(i + 1);
            found->second.first = -1;
        }
    }
}

std::vector<uint8_t> WriteCarvedTile(const CarvePolygonSet& set, const NavMeshTileSlot& tile, const float* centre)
{
    const NavMeshTileHeader& header = *tile.header;
    const int n = static_cast<int>(set.polygons.size());
    const int f = header.offMeshConCount;
    // Each off-mesh connection adds two vertices and one polygon to the tile. An empty result
    // tells CarveTile that the limits are exceeded.
    if (set.GetVertexCount() + 2 * f > kMaxTileVertices || n + f > kMaxTilePolygons)
        return {};
    NavTileWriterInput input;
    input.x = header.x;
    input.y = header.y;
    input.layer = header.layer;
    input.userValue = header.userValue;
    input.headerFlags = header.flags;
    input.walkableHeight = header.walkableHeight;
    input.walkableRadius = header.walkableRadius;
    input.walkableClimb = header.walkableClimb;
    NavCopy(input.bmin, header.bmin);
    NavCopy(input.bmax, header.bmax);
    input.buildBVTree = false;
    input.bvQuantFactor = header.bvQuantFactor;
    input.verts.resize(set.vertices.size());
    // Back to world space; i % 3 picks the axis, so entry 7 is the y of vertex 2.
    for (size_t i = 0; i < set.vertices.size(); ++i)
        input.verts[i] = set.vertices[i] + centre[i % 3];
    const bool heightMesh = (header.flags & kNavTileHeightMesh) != 0;
    for (int i = 0; i < n; ++i)
    {
        const CarvePolygon& polygon = set.polygons[i];
        const int tilePolygon = set.tilePolygons[i];
        NavTileWriterPoly poly;
        poly.vertCount = static_cast<uint8_t>(polygon.vertCount);
        poly.area = tile.polys[tilePolygon].GetArea();
        // One bit per area, so area 3 gives 8. Areas outside the range get no bit rather than an
        // oversized shift.
        poly.flags = poly.area < kNavAreaCount ? 1u << poly.area : 0u;
        for (int e = 0; e < polygon.vertCount; ++e)
        {
            poly.verts[e] = polygon.verts[e];
            poly.neis[e] = polygon.neis[e];
            // Only edges without a neighbour inside the tile can lead across its border.
            if (poly.neis[e] == 0)
                poly.neis[e] = BorderCode(&input.verts[polygon.verts[e] * 3],
                                          &input.verts[polygon.verts[(e + 1) % polygon.vertCount] * 3], header);
        }
        input.polys.push_back(poly);
        AppendDetail(polygon, tile, tilePolygon, heightMesh, input);
    }
    for (int i = 0; i < f; ++i)
    {
        const NavMeshOffMeshConnection& old = tile.offMeshCons[i];
        // The connections' polygons lie together from offMeshBase on, in the order of offMeshCons.
        const NavMeshPoly& oldPoly = tile.polys[header.offMeshBase + i];
        NavTileWriterConnection connection;
        NavCopy(connection.start, old.start);
        NavCopy(connection.end, old.end);
        connection.radius = old.radius;
        connection.costOverride = old.costOverride;
        connection.area = oldPoly.GetArea();
        connection.flags = oldPoly.flags;
        connection.bidirectional = (old.flags & kNavOffMeshBidirectional) != 0;
        connection.side = old.side;
        connection.userValue = old.userValue;
        connection.linkKind = oldPoly.GetLinkKind();
        input.connections.push_back(connection);
    }
    return WriteNavMeshTile(input);
}

// True only when the carved tile is in the mesh; with nothing to cut, or on a limit or failed
// allocation, the tile is not touched at all.
bool CarveTile(TiledNavMesh& mesh, int slotIndex, const std::vector<const CarveEntry*>& entries)
{
    const NavMeshTileSlot* slot = mesh.GetTileSlot(slotIndex);
    if (!slot || !slot->header)
        return false;
    const NavMeshTileHeader& header = *slot->header;
    const float centre[3] = {(header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                             (header.bmin[2] + header.bmax[2]) * 0.5f};
    // hulls and owners stay parallel, so an error can name the obstacle behind a hull.
    std::vector<CarveHull> hulls;
    std::vector<const CarveEntry*> owners;
    for (const CarveEntry* entry : entries)
    {
        CarveHull hull;
        if (!BuildCarveHull(*entry, centre, header.walkableHeight, header.walkableRadius, hull))
            continue;
        hulls.push_back(hull);
        owners.push_back(entry);
    }
    if (hulls.empty())
        return false;
    CarvePolygonSet set;
    for (int p = 0; p < header.polyCount; ++p)
    {
        const NavMeshPoly& source = slot->polys[p];
        // Connection polygons are not cut; WriteCarvedTile writes them again from the source tile.
        if (!source.IsGround())
            continue;
        CarvePolygon polygon;
        polygon.vertCount = source.vertCount;
        for (int k = 0; k < source.vertCount; ++k)
        {
            const float* v = &slot->verts[source.verts[k] * 3];
            const float relative[3] = {SnapToCarveGrid(v[0] - centre[0]), SnapToCarveGrid(v[1] - centre[1]),
                                       SnapToCarveGrid(v[2] - centre[2])};
            polygon.verts[k] = static_cast<uint16_t>(set.AddVertex(relative));
        }
        set.polygons.push_back(polygon);
        set.tilePolygons.push_back(p);
    }
    // The references of the mesh hold a fixed number of polygons per tile: the obstacle whose cut
    // passes it is named, and the tile keeps its restored, uncarved form.
    const uint64_t capacity = mesh.GetPolyCapacity();
    bool changed = false;
    for (size_t h = 0; h < hulls.size(); ++h)
    {
        // The call stands on the left so that it runs for every hull; after "changed ||" it would
        // be skipped once one hull had cut something.
        changed = CarvePolygons(set, hulls[h]) || changed;
        const uint64_t polygons = set.polygons.size() + static_cast<uint64_t>(header.offMeshConCount);
        if (polygons <= capacity)
            continue;
        const NavMeshObstacle* obstacle = owners[h]->obstacle;
        ErrorString(FormatString("Carving the obstacle \"%s\" into the navigation tile (%d, %d, layer %d) needs %d "
                                 "polygons, more than the mesh's references hold per tile (%d); the tile stays "
                                 "uncarved. Carve fewer obstacles in that tile or join them into larger ones.",
                                 obstacle ? obstacle->GetName() : "", header.x, header.y, header.layer,
                                 static_cast<int>(polygons), static_cast<int>(capacity)));
        return false;
    }
    if (!changed)
        return false;
    RemoveDegeneratePolygons(set);
    std::vector<uint8_t> blob = WriteCarvedTile(set, *slot, centre);
    if (blob.empty())
    {
        ErrorString(FormatString("The carved navigation tile (%d, %d, layer %d) would hold %d vertices and %d polygons, "
                                 "more than a tile can; it keeps its baked form",
                                 header.x, header.y, header.layer,
                                 set.GetVertexCount() + 2 * header.offMeshConCount,
                                 static_cast<int>(set.polygons.size()) + header.offMeshConCount));
        return false;
    }
    // The mesh takes ownership of the data under kNavTileFreeData, so it must come from the
    // navigation allocator and not from the vector.
    uint8_t* data = static_cast<uint8_t*>(NavMemAlloc(blob.size()));
    // The uncarved tile goes back in when the carved one is refused after all.
    uint8_t* uncarved = static_cast<uint8_t*>(NavMemAlloc(static_cast<size_t>(slot->dataSize)));
    if (!data || !uncarved)
    {
        NavMemFree(data);
        NavMemFree(uncarved);
        return false;
    }
    std::memcpy(data, blob.data(), blob.size());
    const int32_t uncarvedSize = slot->dataSize;
    std::memcpy(uncarved, slot->data, static_cast<size_t>(uncarvedSize));
    // The header lies in the tile's data, which is not to be read after RemoveTile, so the values
    // for the message are copied first.
    const int tileX = header.x, tileY = header.y, layer = header.layer;
    const NavTileRef ref = mesh.GetTileRef(slot);
    mesh.RemoveTile(ref, nullptr, nullptr);
    // Passing the old reference asks for the carved tile to take over the same one.
    const NavStatus added = mesh.AddTile(data, static_cast<int32_t>(blob.size()), kNavTileFreeData, ref, nullptr);
    if (NavStatusSucceeded(added))
    {
        NavMemFree(uncarved);
        return true;
    }
    // A refused buffer still belongs to this function.
    NavMemFree(data);
    std::string names;
    for (const CarveEntry* owner : owners)
        names += (names.empty() ? "\"" : ", \"") + std::string(owner->obstacle ? owner->obstacle->GetName() : "") + "\"";
    ErrorString(FormatString("Carving %s into the navigation tile (%d, %d, layer %d) was refused (status 0x%08x); the "
                             "tile stays uncarved",
                             names.c_str(), tileX, tileY, layer, added));
    if (NavStatusFailed(mesh.AddTile(uncarved, uncarvedSize, kNavTileFreeData, ref, nullptr)))
        NavMemFree(uncarved);
    return false;
}
