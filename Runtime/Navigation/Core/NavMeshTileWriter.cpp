/*
 * Packs plain arrays of polygon data into one contiguous tile blob, and strings finished blobs
 * together into a tile set. The neighbour codes have to be in the input before a tile is written,
 * because the writer copies them and sizes the link section from them. Ground polygons keep their
 * input order and connections follow as two-vertex polygons, so one index serves several parallel
 * arrays. The header is completed first and the arrays follow it in a fixed order, their lengths
 * given by its counts. The bounding volume tree covers ground polygons only.
 */
#include "Runtime/Navigation/Core/NavMeshTileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The quantised box of one ground polygon. Sorting shuffles these items, so the polygon's number
// travels along in index.
struct BVItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};

// Lower corners are rounded down and upper corners up, so rounding cannot make a box smaller than
// its polygon. With origin 10 and factor 10, 12.34 becomes 23 as a lower bound and 24 as an upper
// one. The clamp comes before the cast because converting an out-of-range float to uint16_t is
// undefined.
uint16_t Quantise(float value, float origin, float factor, bool up)
{
    const float q = (value - origin) * factor;
    const float r = up ? std::ceil(q) : std::floor(q);
    return uint16_t(std::min(65535.0f, std::max(0.0f, r)));
}

// Writes the subtree over items [begin, end) in depth-first order, parent before children. The
// range must hold at least one item, since an empty one would never reach the leaf case. A range
// of n items yields 2n - 1 nodes.
void Subdivide(std::vector<BVItem>& items, int begin, int end, std::vector<NavMeshBVNode>& nodes)
{
    const int current = int(nodes.size());
    // The parent's place is taken before the children are written. The node is filled in a local
    // copy and stored by index, because push_back in the recursion may move the array and leave a
    // reference dangling.
    nodes.push_back(NavMeshBVNode{});
    NavMeshBVNode node = {};
    if (end - begin == 1)
    {
        std::copy(items[begin].bmin, items[begin].bmin + 3, node.bmin);
        std::copy(items[begin].bmax, items[begin].bmax + 3, node.bmax);
        node.index = items[begin].index;
        nodes[current] = node;
        return;
    }
    std::copy(items[begin].bmin, items[begin].bmin + 3, node.bmin);
    std::copy(items[begin].bmax, items[begin].bmax + 3, node.bmax);
    for (int i = begin + 1; i < end; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[i].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[i].bmax[k]);
        }
    // The longest side of the box decides the split; on a tie the lower axis stays. The
    // subtractions are done in int, so the 16-bit values do not wrap.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (node.bmax[k] - node.bmin[k] > node.bmax[axis] - node.bmin[axis])
            axis = k;
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const BVItem& a, const BVItem& b) { return a.bmin[axis] < b.bmin[axis]; });
    // With two or more items both halves are non-empty, which ends the recursion: five items split
    // into two and three.
    const int split = begin + (end - begin) / 2;
    Subdivide(items, begin, split, nodes);
    Subdivide(items, split, end, nodes);
    // Leaves hold a polygon number of zero or more, so the negative sign marks an inner node. For
    // three polygons the root at 0 gets -5 and the inner node at 2 gets -3, each the size of its
    // own subtree.
    node.index = -(int(nodes.size()) - current);  // the escape offset past this subtree
    nodes[current] = node;
}

template <class T>
void Append(std::vector<uint8_t>& out, const T* records, size_t count)
{
    // Records go out as raw bytes with nothing between sections, so T must be trivially copyable.
    // The copy is skipped for zero bytes, as an empty vector may hand over a null pointer.
    const size_t bytes = sizeof(T) * count;
    const size_t at = out.size();
    out.resize(at + bytes);
    if (bytes)
        std::memcpy(out.data() + at, records, bytes);
}
}

// Compares each polygon edge with the edges of the other polygons, so the time grows with the
// square of the polygon count. Codes already in the first vertCount entries are overwritten.
void ComputeNeighbourCodes(NavTileWriterInput& input)
{
    // The comparison is exact, so a vertex meant to lie on the border must hold the very same
    // float as the bound.
    const auto onBorder = [&input](uint16_t a, uint16_t b, int axis, const float* bound) {
        return input.verts[a * 3 + axis] == bound[axis] && input.verts[b * 3 + axis] == bound[axis];
    };
    for (size_t i = 0; i < input.polys.size(); ++i)
    {
        NavTileWriterPoly& poly = input.polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t a = poly.verts[j], b = poly.verts[(j + 1) % poly.vertCount];
            poly.neis[j] = 0;
            for (size_t k = 0; k < input.polys.size() && poly.neis[j] == 0; ++k)
            {
                const NavTileWriterPoly& other = input.polys[k];
                // Neighbours with the same winding run along a shared edge in opposite directions.
                // If polygon 0 has the edge 3 to 7 and polygon 2 has 7 to 3, polygon 0 stores 3:
                // the index plus one, as 0 stands for no neighbour.
                for (int m = 0; m < other.vertCount && k != i; ++m)
                    if (other.verts[m] == b && other.verts[(m + 1) % other.vertCount] == a)
                        poly.neis[j] = uint16_t(k + 1);
            }
            if (poly.neis[j] != 0)
                continue;
            // Reached only by edges without a neighbour inside the tile. The low bits give the
            // side: 0 for +x, 2 for +z, 4 for -x and 6 for -z, so opposite sides differ by 4.
            if (onBorder(a, b, 0, input.bmax))
                poly.neis[j] = kNavExternalLink | 0;
            else if (onBorder(a, b, 2, input.bmax))
                poly.neis[j] = kNavExternalLink | 2;
            else if (onBorder(a, b, 0, input.bmin))
                poly.neis[j] = kNavExternalLink | 4;
            else if (onBorder(a, b, 2, input.bmin))
                poly.neis[j] = kNavExternalLink | 6;
        }
    }
}

std::vector<uint8_t> WriteNavMeshTile(const NavTileWriterInput& input)
{
    const int groundCount = int(input.polys.size());
    const int conCount = int(input.connections.size());
    std::vector<float> verts = input.verts;
    std::vector<NavMeshPoly> polys(static_cast<size_t>(groundCount + conCount));
    int linkCount = 0;
    for (int i = 0; i < groundCount; ++i)
    {
        const NavTileWriterPoly& source = input.polys[i];
        NavMeshPoly& poly = polys[i];
        // The links are written blank, so the list of each polygon starts out empty.
        poly.firstLink = kNavNullLink;
        std::copy(source.verts, source.verts + kNavMaxPolyVerts, poly.verts);
        std::copy(source.neis, source.neis + kNavMaxPolyVerts, poly.neis);
        poly.flags = source.flags;
        poly.vertCount = source.vertCount;
        // The area takes the low six bits and the type the two above them, so an area of 64 or
        // more loses its upper bits.
        poly.areaAndType = uint8_t(source.area & 0x3F);
        // One link per edge, plus three for a border edge: a quad with one border edge reserves 4
        // + 3 = 7.
        linkCount += source.vertCount;
        for (int j = 0; j < source.vertCount; ++j)
            if (source.neis[j] & kNavExternalLink)
                linkCount += 3;  // a border edge meets up to four neighbours
    }
    std::vector<NavMeshOffMeshConnection> cons(static_cast<size_t>(conCount));
    for (int i = 0; i < conCount; ++i)
    {
        const NavTileWriterConnection& source = input.connections[i];
        NavMeshPoly& poly = polys[size_t(groundCount + i)];
        poly.firstLink = kNavNullLink;
        // The index is read before the insert, while it still equals the number of vertices so
        // far. With 12 vertices present, the two ends become 12 and 13.
        poly.verts[0] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), source.start, source.start + 3);
        poly.verts[1] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), source.end, source.end + 3);
        // The last vertex slot carries the link kind. With vertCount at 2, loops over the vertices
        // do not take it for an index.
        poly.verts[kNavMaxPolyVerts - 1] = source.linkKind;
        poly.flags = source.flags;
        poly.vertCount = 2;
        poly.areaAndType = uint8_t((source.area & 0x3F) | (kNavPolyOffMeshConnection << 6));
        NavMeshOffMeshConnection& con = cons[i];
        std::copy(source.start, source.start + 3, con.start);
        std::copy(source.end, source.end + 3, con.end);
        con.radius = source.radius;
        con.costOverride = source.costOverride;
        con.poly = uint16_t(groundCount + i);
        con.flags = source.bidirectional ? kNavOffMeshBidirectional : 0;
        con.side = source.side;
        con.userValue = source.userValue;
        linkCount += 4;
    }

    std::vector<NavMeshDetailMesh> detailMeshes = input.detailMeshes;
    std::vector<NavMeshDetailTriangle> detailTris = input.detailTris;
    if (detailMeshes.empty())
        for (int i = 0; i < groundCount; ++i)
        {
            const int nv = input.polys[i].vertCount;
            // Every ground polygon gets a record, even one with too few corners for a triangle, so
            // that record i belongs to polygon i. Five corners give the fan (0,1,2), (0,2,3),
            // (0,3,4).
            detailMeshes.push_back({0, uint32_t(detailTris.size()), 0, uint16_t(nv > 2 ? nv - 2 : 0)});
            for (int j = 1; j + 1 < nv; ++j)
                detailTris.push_back({{0, uint16_t(j), uint16_t(j + 1)}, 0});
        }

    NavMeshTileHeader header = {};
    header.magic = kNavMeshMagic;
    header.version = kNavMeshVersion;
    header.x = input.x;
    header.y = input.y;
    header.layer = input.layer;
    header.userValue = input.userValue;
    header.polyCount = groundCount + conCount;
    header.vertCount = int32_t(verts.size() / 3);
    header.maxLinkCount = linkCount;
    header.detailMeshCount = int32_t(detailMeshes.size());
    header.detailVertCount = int32_t(input.detailVerts.size() / 3);
    header.detailTriCount = int32_t(detailTris.size());
    header.offMeshConCount = conCount;
    header.offMeshBase = groundCount;
    header.flags = input.headerFlags;
    header.walkableHeight = input.walkableHeight;
    header.walkableRadius = input.walkableRadius;
    header.walkableClimb = input.walkableClimb;
    std::copy(input.bmin, input.bmin + 3, header.bmin);
    std::copy(input.bmax, input.bmax + 3, header.bmax);
    float extent = 0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, input.bmax[k] - input.bmin[k]);
    // One factor serves all three axes, so the longest side limits it. A side of 10000 lowers a
    // factor of 10 to 6.5534, while a side of 100 leaves it alone. A zero extent skips the
    // division.
    header.bvQuantFactor = extent > 0 ? std::min(input.bvQuantFactor, 65534.0f / extent) : input.bvQuantFactor;

    std::vector<NavMeshBVNode> nodes;
    if (input.buildBVTree && groundCount > 0)
    {
        std::vector<BVItem> items(static_cast<size_t>(groundCount));
        for (int i = 0; i < groundCount; ++i)
        {
            const NavMeshPoly& poly = polys[i];
            float lo[3], hi[3];
            for (int k = 0; k < 3; ++k)
                lo[k] = hi[k] = verts[poly.verts[0] * 3 + k];
            const auto grow = [&](const float* v) {
                for (int k = 0; k < 3; ++k)
                {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            };
            for (int j = 1; j < poly.vertCount; ++j)
                grow(&verts[poly.verts[j] * 3]);
            // The detail surface may rise above or dip below the corners, so its own vertices must
            // widen the box too.
            if (size_t(i) < detailMeshes.size())
                for (uint32_t j = 0; j < detailMeshes[i].vertCount; ++j)
                    grow(&input.detailVerts[(detailMeshes[i].vertBase + j) * 3]);
            for (int k = 0; k < 3; ++k)
            {
                items[i].bmin[k] = Quantise(lo[k], header.bmin[k], header.bvQuantFactor, false);
                items[i].bmax[k] = Quantise(hi[k], header.bmin[k], header.bvQuantFactor, true);
            }
            items[i].index = i;
        }
        Subdivide(items, 0, groundCount, nodes);
    }
    header.bvNodeCount = int32_t(nodes.size());

    std::vector<uint8_t> out;
    // The header is copied as bytes here, so a count changed after this point would not reach the
    // blob.
    Append(out, &header, 1);
    Append(out, verts.data(), verts.size());
    Append(out, polys.data(), polys.size());
    // Only the space matters here: default records fill the room that linkCount reserved.
    std::vector<NavMeshLink> links(static_cast<size_t>(linkCount));
    Append(out, links.data(), links.size());
    Append(out, detailMeshes.data(), detailMeshes.size());
    Append(out, input.detailVerts.data(), input.detailVerts.size());
    Append(out, detailTris.data(), detailTris.size());
    Append(out, nodes.data(), nodes.size());
    Append(out, cons.data(), cons.size());
    return out;
}

std::vector<uint8_t> WriteNavMeshTileSet(const NavMeshTileParams& params, const std::vector<NavTileSetEntry>& entries)
{
    NavMeshSetHeader header = {};
    header.magic = kNavMeshSetMagic;
    header.version = kNavMeshSetVersion;
    header.tileCount = int32_t(entries.size());
    header.params = params;
    std::vector<uint8_t> out;
    Append(out, &header, 1);
    for (const NavTileSetEntry& entry : entries)
    {
        // The byte size precedes the data so that a reader can step from one tile to the next.
        // Nothing pads the entries, so a record may begin at any byte offset.
        const int32_t size = int32_t(entry.data.size());
        Append(out, &entry.ref, 1);
        Append(out, &size, 1);
        Append(out, entry.data.data(), entry.data.size());
    }
    return out;
}
