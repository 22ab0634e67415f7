/*
 * Keeps a fixed array of tile slots and turns blocks of tile data into one linked graph of
 * polygons. Adding a tile takes a free slot, enters it in a hash by cell, points the slot into the
 * data, then links it inside itself, to other layers of its cell and to the eight cells around.
 * Removing undoes this and changes the slot's salt, so that old references fail. References pack
 * salt, slot and polygon index into 32 bits, with widths set by Init, which must succeed before
 * tiles are added. A slot's next pointer serves the free list and the hash chains in turn.
 */
#include "Runtime/Navigation/Core/TiledNavMesh.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
// Size of the stack arrays in AddTile and RemoveTile, and so the number of layers of one cell that
// either of them visits.
constexpr int kMaxTilesPerCell = 32;

// Spreads the highest set bit of v - 1 over all lower bits and adds one: 5 becomes 4, then 7, then
// 8, while 8 stays 8. For 0 the subtraction wraps and the result is 0 again.
uint32_t NextPow2(uint32_t v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down, and gives 0 for both 0 and 1. Init passes it powers of two only, or 0, so nothing
// is lost to the rounding.
uint32_t Log2(uint32_t v)
{
    uint32_t r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

// Shifting a 32-bit value by 32 or more is undefined in C++, and tile and polygon bits can add up
// to that, for example 20 + 12.
uint32_t ShiftLeft(uint32_t value, uint32_t shift)
{
    return shift >= 32 ? 0 : value << shift;
}

// Ten bits give 1023 and none give 0. The full width is a case of its own because 1u << 32 is
// undefined.
uint32_t BitMask(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Unsigned arithmetic lets negative and extreme cells wrap in a defined way. The mask must be a
// power of two less one. Different cells can share a bucket, so whoever walks a chain has to
// compare the coordinates in the header as well.
int ComputeTileHash(int x, int y, int mask)
{
    const uint32_t h1 = 0x8da6b343u;
    const uint32_t h2 = 0xd8163841u;
    const uint32_t n = h1 * uint32_t(x) + h2 * uint32_t(y);
    return int(n & uint32_t(mask));
}

// Steps in cell x and y for each side, going round from +x. Even sides are the four borders and
// odd ones the diagonals. Opposite sides are four apart, which OppositeSide relies on.
const int kSideOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Holds for sides 0 to 7, for example 6 gives 10 & 7 = 2. The -1 that stands for the same cell has
// no opposite and is handled by the callers.
int OppositeSide(int side)
{
    return (side + 4) & 7;
}

// Takes the head of the free list. The link's next still points into that list, so the caller has
// to overwrite it, as PushLink does.
uint32_t AllocLink(NavMeshTileSlot& slot)
{
    if (slot.linksFreeList == kNavNullLink)
        return kNavNullLink;
    const uint32_t link = slot.linksFreeList;
    slot.linksFreeList = slot.links[link].next;
    return link;
}

// Overwrites the link's next, so a caller that is walking a polygon's chain must have read next
// before this call.
void FreeLink(NavMeshTileSlot& slot, uint32_t link)
{
    slot.links[link].next = slot.linksFreeList;
    slot.linksFreeList = link;
}

// Puts the link at the front of the polygon's chain, so links come out in the reverse of the order
// they were pushed.
void PushLink(NavMeshTileSlot& slot, NavMeshPoly& poly, NavPolyRef ref, uint8_t edge, uint8_t side, uint8_t bmin,
              uint8_t bmax)
{
    const uint32_t index = AllocLink(slot);
    if (index == kNavNullLink)
        return;  // a full link section drops the link
    NavMeshLink& link = slot.links[index];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = poly.firstLink;
    poly.firstLink = index;
}

// The slab coordinate along the border (u) and across it.
int SlabAxis(int side)
{
    // Sides 0 and 4 are crossed in x, so their border runs along z, index 2. The other sides,
    // diagonals included, use x.
    return (side == 0 || side == 4) ? 2 : 0;
}

// Flattens an edge to two numbers per end, the position along the border and the height, with the
// lower position first. Edges that face each other run in opposite directions, and the sorting
// makes them comparable.
void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    const int u = SlabAxis(side);
    const float* lo = va[u] < vb[u] ? va : vb;
    const float* hi = va[u] < vb[u] ? vb : va;
    bmin[0] = lo[u];
    bmin[1] = lo[1];
    bmax[0] = hi[u];
    bmax[1] = hi[1];
}

// Gives the coordinate across the border, x for sides 0 and 4 and z otherwise. Edges are compared
// by the value of their first vertex alone.
float GetSlabCoord(const float* v, int side)
{
    return v[SlabAxis(side) == 2 ? 0 : 2];
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // Both edges are shortened by px at each end, so that tiles touching at a corner do not link.
    // With px 0.01, spans of 0 to 1 and 0.985 to 1.985 give 0.995 and 0.99, hence no overlap.
    const float minx = std::fmax(amin[0] + px, bmin[0] + px);
    const float maxx = std::fmin(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // Each edge is written as a line, height = d * x + k, and the heights are compared at both
    // ends of the shared span. An edge with no length along the border would divide by zero, but
    // it has already left above unless px is lost to rounding.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    // Opposite signs mean that one edge passes from below the other to above it, so they meet
    // somewhere even if both ends are far apart.
    if (dmin * dmax < 0)
        return true;  // the slabs cross
    // Comparing squares does without the sign. One end within twice py is enough: for py 0.5 the
    // threshold is 1, so a gap of 0.99 passes and one of 1.01 does not.
    const float thr = (py * 2) * (py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

uint8_t QuantisePortal(float t)
{
    // Written as a negation so that NaN lands here as well as negative values. Converting NaN to
    // an integer is undefined.
    if (!(t >= 0))
        return 0;
    if (t > 1)
        return 255;
    // Truncates rather than rounds, so 0.5 becomes 127.
    return uint8_t(t * 255.0f);
}
}

// The object is built in memory from NavMemAlloc, so it must be released with DestroyTiledNavMesh
// and not with delete. Returns null when there is no memory.
TiledNavMesh* CreateTiledNavMesh()
{
    void* memory = NavMemAlloc(sizeof(TiledNavMesh));
    return memory ? new (memory) TiledNavMesh() : nullptr;
}

// Runs the destructor by hand because the memory did not come from new. A null mesh is accepted.
void DestroyTiledNavMesh(TiledNavMesh* mesh)
{
    if (!mesh)
        return;
    mesh->~TiledNavMesh();
    NavMemFree(mesh);
}

TiledNavMesh::TiledNavMesh()
{
    std::memset(&m_Params, 0, sizeof(m_Params));
}

TiledNavMesh::~TiledNavMesh()
{
    FreeSlotData();
}

// Brings the mesh back to having no slots. The destructor uses it, and so does Init, both before
// it sets up new arrays and when it cannot allocate them. The loop reads both slot arrays, so
// m_SlotCount must be 0 unless both are allocated and cleared.
void TiledNavMesh::FreeSlotData()
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        // Without the flag the tile data belongs to whoever added it. The corners and dynamic link
        // arrays freed below are the mesh's own either way.
        if ((m_Slots[i].flags & kNavTileFreeData) != 0)
            NavMemFree(m_Slots[i].data);
        NavMemFree(m_Slots[i].corners);
        NavMemFree(m_DynamicLinks[i].polyLinks);
        NavMemFree(m_DynamicLinks[i].links);
        NavMemFree(m_DynamicLinks[i].dynamicLinks);
    }
    NavMemFree(m_DynamicLinks);
    m_DynamicLinks = nullptr;
    NavMemFree(m_Slots);
    NavMemFree(m_PositionHash);
    m_Slots = nullptr;
    m_PositionHash = nullptr;
    m_NextFree = nullptr;
    m_SlotCount = 0;
    m_LoadedTileCount = 0;
}

NavStatus TiledNavMesh::Init(const NavMeshTileParams& params, int slotCount)
{
    // A second Init drops all tiles of the first, even if the new parameters are then refused.
    FreeSlotData();
    // A cell size of zero or a non-finite origin would make every cell lookup undefined.
    const float floats[] = {params.origin[0], params.origin[1], params.origin[2], params.tileWidth, params.tileHeight};
    for (float f : floats)
        if (!std::isfinite(f))
            return kNavFailure | kNavInvalidParam;
    if (slotCount < 0 || params.tileWidth <= 0 || params.tileHeight <= 0 || params.maxTiles < 0 || params.maxPolys < 0)
        return kNavFailure | kNavInvalidParam;
    m_Params = params;
    m_SlotCount = slotCount;
    m_PositionHashSize = int(slotCount / 4 <= 1 ? 1 : NextPow2(uint32_t(slotCount / 4)));
    m_PositionHashMask = m_PositionHashSize - 1;

    // Counts are rounded up to whole bits, so 1000 tiles take 10 bits, as 1024 do.
    m_TileBits = Log2(NextPow2(uint32_t(params.maxTiles)));
    m_PolyBits = Log2(NextPow2(uint32_t(params.maxPolys)));
    // Signed because the two widths can exceed 32: counts of 2^20 each would leave -8, which the
    // clamp turns into 0. This raw value is also the one tested at the end.
    const int saltBits = 32 - int(m_TileBits) - int(m_PolyBits);
    m_SaltBits = saltBits < 0 ? 0 : (saltBits > 31 ? 31 : uint32_t(saltBits));
    m_SaltMask = BitMask(m_SaltBits);
    m_TileMask = BitMask(m_TileBits);
    m_PolyMask = BitMask(m_PolyBits);

    // At least one element, so that a mesh with no slots still gets arrays and a null pointer
    // below can only mean that memory ran out.
    const size_t slots = size_t(slotCount > 0 ? slotCount : 1);
    m_DynamicLinks = static_cast<NavTileDynamicLinks*>(NavMemAlloc(sizeof(NavTileDynamicLinks) * slots));
    m_Slots = static_cast<NavMeshTileSlot*>(NavMemAlloc(sizeof(NavMeshTileSlot) * slots));
    m_PositionHash = static_cast<NavMeshTileSlot**>(NavMemAlloc(sizeof(NavMeshTileSlot*) * size_t(m_PositionHashSize)));
    if (!m_DynamicLinks || !m_Slots || !m_PositionHash)
    {
        // The arrays are not cleared yet and one of them may be null, so the loop in FreeSlotData
        // must not run over them.
        m_SlotCount = 0;
        FreeSlotData();
        return kNavFailure | kNavOutOfMemory;
    }
    std::memset(m_DynamicLinks, 0, sizeof(NavTileDynamicLinks) * slots);
    for (size_t i = 0; i < slots; ++i)
        m_DynamicLinks[i].linkFree = m_DynamicLinks[i].dynamicFree = m_DynamicLinks[i].activeHead = -1;
    std::memset(m_Slots, 0, sizeof(NavMeshTileSlot) * size_t(slotCount));
    std::memset(m_PositionHash, 0, sizeof(NavMeshTileSlot*) * size_t(m_PositionHashSize));
    m_NextFree = nullptr;
    // Goes backwards so that slot 0 ends up at the head and is handed out first. Salts start at 1
    // because salt 0, slot 0 and polygon 0 would encode to 0, the null reference.
    for (int i = slotCount - 1; i >= 0; --i)
    {
        m_Slots[i].salt = 1;
        m_Slots[i].next = m_NextFree;
        m_NextFree = &m_Slots[i];
    }
    // Ten bits give 1023 salts before a slot's references repeat. The test comes after the setup,
    // so the bit counts can still be read from a mesh that was refused: 12 tile bits and 14
    // polygon bits leave 6.
    if (saltBits < 10)
        return kNavFailure | kNavInvalidParam;
    // Slot indices beyond the tile bits would alias other slots' references.
    if (uint64_t(slotCount) > (uint64_t(1) << m_TileBits))
        return kNavFailure | kNavInvalidParam;
    return kNavSuccess;
}

// Salt on top, then slot, then polygon. With 11 bits each for slot and polygon, salt 1, slot 0 and
// polygon 5 give 0x400005. The parts are not masked, so each has to fit its width.
NavPolyRef TiledNavMesh::EncodePolyId(uint32_t salt, uint32_t slotIndex, uint32_t polyIndex) const
{
    return ShiftLeft(salt, m_PolyBits + m_TileBits) | ShiftLeft(slotIndex, m_PolyBits) | polyIndex;
}

// Skips 0 when the counter wraps, so the stamp left by a change is never 0.
void TiledNavMesh::BumpChangeStamp()
{
    if (++m_ChangeStamp == 0)
        m_ChangeStamp = 1;
}

// Returns empty slots as well; a null header tells them apart from loaded ones.
const NavMeshTileSlot* TiledNavMesh::GetTileSlot(int index) const
{
    return index >= 0 && index < m_SlotCount ? &m_Slots[index] : nullptr;
}

// The polygon part is 0, so the result doubles as the base that a polygon index is OR-ed into.
NavTileRef TiledNavMesh::GetTileRef(const NavMeshTileSlot* slot) const
{
    return slot ? EncodePolyId(slot->salt, SlotIndex(slot), 0) : 0;
}

NavPolyRef TiledNavMesh::GetPolyRefBase(const NavMeshTileSlot* slot) const
{
    return GetTileRef(slot);
}

void TiledNavMesh::CalcTileLoc(const float* position, int& x, int& y) const
{
    // Clamped so that a far or non-finite position still names some cell.
    const auto cell = [](float v) {
        // Rounds down rather than towards zero: with cells 10 wide from origin 0, x = -0.5 belongs
        // to cell -1 and not to cell 0.
        const float f = std::floor(v);
        // NaN fails both comparisons and ends at -2000000000. The conversion to int is reached
        // only by values it can hold.
        return f >= 2.0e9f ? 2000000000 : (f > -2.0e9f ? int(f) : -2000000000);
    };
    x = cell((position[0] - m_Params.origin[0]) / m_Params.tileWidth);
    y = cell((position[2] - m_Params.origin[2]) / m_Params.tileHeight);
}

const NavMeshTileSlot* TiledNavMesh::GetTileAt(int x, int y, int layer) const
{
    // There is no hash before Init, and the mesh then simply has no tiles.
    if (!m_PositionHash)
        return nullptr;
    for (const NavMeshTileSlot* slot = m_PositionHash[ComputeTileHash(x, y, m_PositionHashMask)]; slot;
         slot = slot->next)
        if (slot->header && slot->header->x == x && slot->header->y == y && slot->header->layer == layer)
            return slot;
    return nullptr;
}

int TiledNavMesh::GetTilesAt(int x, int y, const NavMeshTileSlot** slots, int maxSlots) const
{
    // The casts only share the code, since the lookup writes nothing but the caller's array.
    return const_cast<TiledNavMesh*>(this)->GetTilesAtMutable(x, y, const_cast<NavMeshTileSlot**>(slots), maxSlots);
}

// Collects the tiles of all layers of a cell, up to maxSlots. AddTile puts new tiles at the head
// of the chain, so the newest come first.
int TiledNavMesh::GetTilesAtMutable(int x, int y, NavMeshTileSlot** slots, int maxSlots)
{
    if (!m_PositionHash)
        return 0;
    int n = 0;
    for (NavMeshTileSlot* slot = m_PositionHash[ComputeTileHash(x, y, m_PositionHashMask)]; slot && n < maxSlots;
         slot = slot->next)
        if (slot->header && slot->header->x == x && slot->header->y == y)
            slots[n++] = slot;
    return n;
}

int TiledNavMesh::GetNeighbourTilesAt(int x, int y, int side, const NavMeshTileSlot** slots, int maxSlots) const
{
    return const_cast<TiledNavMesh*>(this)->GetNeighbourTilesAtMutable(x, y, side,
                                                                       const_cast<NavMeshTileSlot**>(slots), maxSlots);
}

int TiledNavMesh::GetNeighbourTilesAtMutable(int x, int y, int side, NavMeshTileSlot** slots, int maxSlots)
{
    if (side < 0 || side > 7)
        return 0;
    // Wrapping, as the position hash does: a tile at the edge of the integer range stays defined.
    const int nx = int(uint32_t(x) + uint32_t(kSideOffsets[side][0]));
    const int ny = int(uint32_t(y) + uint32_t(kSideOffsets[side][1]));
    return GetTilesAtMutable(nx, ny, slots, maxSlots);
}

// Refuses 0, an index beyond the slots and a salt that is no longer the slot's. An empty slot
// whose salt matches is still returned, with a null header.
const NavMeshTileSlot* TiledNavMesh::GetTileByRef(NavPolyRef ref) const
{
    if (!ref)
        return nullptr;
    uint32_t salt, index, poly;
    DecodePolyId(ref, salt, index, poly);
    if (index >= uint32_t(m_SlotCount) || m_Slots[index].salt != salt)
        return nullptr;
    return &m_Slots[index];
}

// Nothing is checked here. The reference has to name a polygon of a loaded tile, for example one
// that has just passed GetTileAndPolyByRef.
void TiledNavMesh::GetTileAndPolyByRefUnsafe(NavPolyRef ref, const NavMeshTileSlot*& slot,
                                             const NavMeshPoly*& poly) const
{
    uint32_t salt, index, polyIndex;
    DecodePolyId(ref, salt, index, polyIndex);
    slot = &m_Slots[index];
    poly = &m_Slots[index].polys[polyIndex];
}

// 0xFFFF stands for a reference that fails its checks, so a polygon that has all sixteen flags set
// looks the same.
uint32_t TiledNavMesh::GetPolyFlags(NavPolyRef ref) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, slot, poly)))
        return 0xFFFF;
    return poly->flags;
}

bool TiledNavMesh::GetOffMeshConnectionByRef(NavPolyRef ref, const NavMeshOffMeshConnection*& connection,
                                             const NavMeshPoly*& poly) const
{
    const NavMeshTileSlot* slot;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, slot, poly)) || poly->GetType() != kNavPolyOffMeshConnection)
        return false;
    // Connection polygons are stored in the order of the connections from offMeshBase on: with a
    // base of 100, polygon 101 is connection 1.
    const int index = int(poly - slot->polys) - slot->header->offMeshBase;
    if (index < 0 || index >= slot->header->offMeshConCount)
        return false;
    connection = &slot->offMeshCons[index];
    return true;
}

// Polygons beyond maxRefs are passed over without a sign, so a result equal to maxRefs may be
// incomplete.
int TiledNavMesh::QueryPolygonsInTile(const NavMeshTileSlot* slot, const float* boxMin, const float* boxMax,
                                      NavPolyRef* refs, int maxRefs) const
{
    const NavPolyRef base = GetPolyRefBase(slot);
    int n = 0;
    ForEachPolyInBox(slot, boxMin, boxMax, [&](int index) {
        if (n < maxRefs)
            refs[n++] = base | NavPolyRef(index);
    });
    return n;
}

// Tries each triangle of the polygon's surface and keeps the point nearest to p in three
// dimensions. Returns false and leaves closest as it was when there is no triangle.
bool TiledNavMesh::ClosestPointOnPolyInTile(const NavMeshTileSlot* slot, int polyIndex, const float* p,
                                            float* closest) const
{
    const NavMeshPoly& poly = slot->polys[polyIndex];
    float best = FLT_MAX;
    float point[3];
    bool found = false;
    if (slot->header->flags & kNavTileHeightMesh)
    {
        const float* v0 = &slot->verts[poly.verts[0] * 3];
        // The polygon is split into a fan around its first vertex: five corners give (0, 1, 2),
        // (0, 2, 3) and (0, 3, 4). Two vertices, as a connection has, give none.
        for (int i = 1; i + 1 < poly.vertCount; ++i)
        {
            ClosestPointOnTriangle(p, v0, &slot->verts[poly.verts[i] * 3], &slot->verts[poly.verts[i + 1] * 3], point);
            const float d = NavDistSqr(p, point);
            if (d < best)
            {
                best = d;
                NavCopy(closest, point);
                found = true;
            }
        }
        return found;
    }
    // Detail meshes are indexed like polygons, so polyIndex must be below the tile's
    // detailMeshCount.
    const NavMeshDetailMesh& mesh = slot->detailMeshes[polyIndex];
    for (int j = 0; j < mesh.triCount; ++j)
    {
        const float* v[3];
        GetDetailTriangle(slot, polyIndex, j, v);
        ClosestPointOnTriangle(p, v[0], v[1], v[2], point);
        const float d = NavDistSqr(p, point);
        if (d < best)
        {
            best = d;
            NavCopy(closest, point);
            found = true;
        }
    }
    return found;
}

// The box only selects the candidates. A polygon's nearest point can lie outside it, which is why
// the connection code tests the radius again. Returns 0 and leaves nearest alone when nothing is
// found.
NavPolyRef TiledNavMesh::FindNearestPolyInTile(const NavMeshTileSlot* slot, const float* centre,
                                               const float* extents, float* nearest) const
{
    float bmin[3], bmax[3];
    for (int i = 0; i < 3; ++i)
    {
        bmin[i] = centre[i] - extents[i];
        bmax[i] = centre[i] + extents[i];
    }
    const NavPolyRef base = GetPolyRefBase(slot);
    NavPolyRef best = 0;
    float bestDist = FLT_MAX;
    ForEachPolyInBox(slot, bmin, bmax, [&](int index) {
        float point[3];
        if (!ClosestPointOnPolyInTile(slot, index, centre, point))
            return;
        const float d = NavDistSqr(centre, point);
        if (d < bestDist)
        {
            bestDist = d;
            best = base | NavPolyRef(index);
            if (nearest)
                NavCopy(nearest, point);
        }
    });
    return best;
}

NavStatus TiledNavMesh::TakeSlot(NavTileRef requestedRef, NavMeshTileSlot*& slot)
{
    slot = nullptr;
    if (!requestedRef)
    {
        if (!m_NextFree)
            return kNavFailure | kNavOutOfMemory;
        // The slot keeps the salt it was given by Init or by the last removal, so references to
        // its former tile stay invalid.
        slot = m_NextFree;
        m_NextFree = slot->next;
        slot->next = nullptr;
        return kNavSuccess;
    }
    uint32_t salt, index, poly;
    DecodePolyId(requestedRef, salt, index, poly);
    if (index >= uint32_t(m_SlotCount))
        return kNavFailure | kNavOutOfMemory;
    // Salt 0 would let polygon references of this tile be the null reference.
    if (salt == 0)
        return kNavFailure | kNavInvalidParam;
    NavMeshTileSlot* target = &m_Slots[index];
    NavMeshTileSlot* previous = nullptr;
    NavMeshTileSlot* free = m_NextFree;
    // The free list is singly linked, so taking a slot out of its middle needs the one before it.
    // A slot not found here is in use.
    while (free && free != target)
    {
        previous = free;
        free = free->next;
    }
    if (!free)
        return kNavFailure | kNavOutOfMemory;
    if (previous)
        previous->next = free->next;
    else
        m_NextFree = free->next;
    slot = target;
    slot->next = nullptr;
    // Taking over the requested salt makes the new tile's reference match the one asked for, so
    // references saved earlier can work again.
    slot->salt = salt;
    return kNavSuccess;
}

// Points the slot into the data without copying, so the data must stay in place while the tile is
// loaded. The sections follow each other in exactly this order. The counts are used as they stand,
// so CheckTileData has to come first.
void TiledNavMesh::MapSections(NavMeshTileSlot& slot, uint8_t* data)
{
    NavMeshTileHeader* header = reinterpret_cast<NavMeshTileHeader*>(data);
    uint8_t* p = data + sizeof(NavMeshTileHeader);
    // An empty section becomes a null pointer and takes no room, so the next one starts at the
    // same place.
    const auto take = [&p](size_t bytes) {
        uint8_t* section = bytes ? p : nullptr;
        p += bytes;
        return section;
    };
    slot.header = header;
    slot.polyCount = header->polyCount;
    slot.verts = reinterpret_cast<float*>(take(12 * size_t(header->vertCount)));
    slot.polys = reinterpret_cast<NavMeshPoly*>(take(sizeof(NavMeshPoly) * size_t(header->polyCount)));
    slot.links = reinterpret_cast<NavMeshLink*>(take(sizeof(NavMeshLink) * size_t(header->maxLinkCount)));
    slot.detailMeshes =
        reinterpret_cast<NavMeshDetailMesh*>(take(sizeof(NavMeshDetailMesh) * size_t(header->detailMeshCount)));
    slot.detailVerts = reinterpret_cast<float*>(take(12 * size_t(header->detailVertCount)));
    slot.detailTris =
        reinterpret_cast<NavMeshDetailTriangle*>(take(sizeof(NavMeshDetailTriangle) * size_t(header->detailTriCount)));
    slot.bvTree = reinterpret_cast<NavMeshBVNode*>(take(sizeof(NavMeshBVNode) * size_t(header->bvNodeCount)));
    slot.offMeshCons = reinterpret_cast<NavMeshOffMeshConnection*>(
        take(sizeof(NavMeshOffMeshConnection) * size_t(header->offMeshConCount)));
    // Chains all links into the free list, whatever the data held there: for three links 0, 1, 2
    // and then the null link. A tile without links keeps an empty list.
    slot.linksFreeList = kNavNullLink;
    if (header->maxLinkCount > 0)
    {
        slot.linksFreeList = 0;
        for (int i = 0; i < header->maxLinkCount - 1; ++i)
            slot.links[i].next = uint32_t(i + 1);
        slot.links[header->maxLinkCount - 1].next = kNavNullLink;
    }
}

// Everything that can be refused from the data alone is refused before a slot is taken, so those
// failures leave the mesh as it was.
NavStatus TiledNavMesh::AddTile(uint8_t* data, int32_t size, int32_t flags, NavTileRef requestedRef,
                                NavTileRef* tileRef)
{
    if (tileRef)
        *tileRef = 0;
    // The size must cover the header before any field of it is read.
    if (!data || size < int32_t(sizeof(NavMeshTileHeader)))
        return kNavFailure | kNavInvalidParam;
    const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(data);
    if (header->magic != kNavMeshMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavMeshVersion)
        return kNavFailure | kNavWrongVersion;
    const NavStatus check = CheckTileData(data, size);
    if (NavStatusFailed(check))
        return check;
    // Polygon and dynamic-link indices must fit the polygon bits of references.
    if (uint64_t(header->polyCount) > GetPolyCapacity())
        return kNavFailure | kNavInvalidParam;
    if (GetTileAt(header->x, header->y, header->layer))
        return kNavFailure;

    NavMeshTileSlot* slot;
    const NavStatus taken = TakeSlot(requestedRef, slot);
    if (NavStatusFailed(taken))
        return taken;

    // TakeSlot has cleared next, which now becomes the hash chain. Lookups compare the slot's
    // header, so the tile can be found only after MapSections has set it.
    const int h = ComputeTileHash(header->x, header->y, m_PositionHashMask);
    slot->next = m_PositionHash[h];
    m_PositionHash[h] = slot;
    MapSections(*slot, data);
    slot->data = data;
    slot->dataSize = size;
    slot->flags = flags;

    // Has to run before the other link steps, because it resets the firstLink of every polygon and
    // would lose links pushed earlier.
    ConnectIntLinks(*slot);
    BaseOffMeshLinks(*slot);

    NavMeshTileSlot* neighbours[kMaxTilesPerCell];
    int n = GetTilesAtMutable(header->x, header->y, neighbours, kMaxTilesPerCell);
    for (int j = 0; j < n; ++j)
    {
        // The new tile is already in the hash and turns up among the tiles of its own cell.
        if (neighbours[j] == slot)
            continue;
        // Each tile stores its outgoing links itself, so both directions are built. Side -1 stands
        // for the same cell and lets portals of any direction match.
        ConnectExtLinks(*slot, *neighbours[j], -1);
        ConnectExtLinks(*neighbours[j], *slot, -1);
        ConnectExtOffMeshLinks(*slot, *neighbours[j], -1);
        ConnectExtOffMeshLinks(*neighbours[j], *slot, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        n = GetNeighbourTilesAtMutable(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        for (int j = 0; j < n; ++j)
        {
            ConnectExtLinks(*slot, *neighbours[j], side);
            // The new tile sees the neighbour on this side, and the neighbour sees the new tile on
            // the opposite one.
            ConnectExtLinks(*neighbours[j], *slot, OppositeSide(side));
            ConnectExtOffMeshLinks(*slot, *neighbours[j], side);
            ConnectExtOffMeshLinks(*neighbours[j], *slot, OppositeSide(side));
        }
    }
    // Counted before the last allocations, because the failure path goes through RemoveTile, which
    // counts down.
    ++m_LoadedTileCount;
    if (!PrepareDynamicLinks(*slot) || !PreparePolyCorners(*slot))
    {
        // The caller still owns the data of a failed add.
        slot->flags &= ~kNavTileFreeData;
        // Takes the tile out of the hash and drops the links that neighbours already made to it.
        RemoveTile(GetTileRef(slot), nullptr, nullptr);
        return kNavFailure | kNavOutOfMemory;
    }
    if (tileRef)
        *tileRef = GetTileRef(slot);
    // Corridors planned over the cell must notice the new tile.
    BumpChangeStamp();
    return kNavSuccess;
}

// Gathers each polygon's corners and notes whether its surface is flat, so that this need not be
// worked out from the tile data again. Runs once per add; RemoveTile frees the result.
bool TiledNavMesh::PreparePolyCorners(NavMeshTileSlot& slot)
{
    const int32_t count = slot.header->polyCount;
    // Room for at least one, so that a tile without polygons is not taken for a failed allocation.
    slot.corners = static_cast<NavPolyCorners*>(NavMemAlloc(sizeof(NavPolyCorners) * size_t(count > 0 ? count : 1)));
    if (!slot.corners)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const NavMeshPoly& poly = slot.polys[i];
        NavPolyCorners& corners = slot.corners[i];
        corners.flatBoundary = false;
        if (poly.vertCount == 0)
            continue;
        GatherPolyCorners(slot.verts, poly.verts, poly.vertCount, corners);
        bool level = true;
        for (int k = 1; k < poly.vertCount; ++k)
            level = level && corners.y[k] == corners.y[0];
        // Flat means that all corners have exactly the same height and that the detail mesh adds
        // no vertices of its own. The index test comes first because polygons past detailMeshCount
        // have no detail mesh to read.
        corners.flatBoundary = level && i < slot.header->detailMeshCount && slot.detailMeshes[i].vertCount == 0;
    }
    return true;
}

// Links neighbours inside the tile. A neighbour code is the polygon index plus one, so 6 leads to
// polygon 5 and 0 is a wall; codes with kNavExternalLink are left to ConnectExtLinks.
void TiledNavMesh::ConnectIntLinks(NavMeshTileSlot& slot)
{
    const NavPolyRef base = GetPolyRefBase(&slot);
    for (int i = 0; i < slot.header->polyCount; ++i)
    {
        NavMeshPoly& poly = slot.polys[i];
        poly.firstLink = kNavNullLink;
        if (!poly.IsGround())
            continue;
        // Runs from the last edge to the first because PushLink adds at the front, so the chain
        // ends up in rising edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neis[j];
            if (code == 0 || (code & kNavExternalLink))
                continue;
            PushLink(slot, poly, base | NavPolyRef(code - 1), uint8_t(j), kNavInternalSide, 0, 0);
        }
    }
}

// Ties connections to the ground of their own tile. An end is linked if ground lies within the
// connection's radius around it and the climb above or below its search box's centre; otherwise
// that end stays unlinked.
void TiledNavMesh::BaseOffMeshLinks(NavMeshTileSlot& slot)
{
    const NavMeshTileHeader& header = *slot.header;
    const NavPolyRef base = GetPolyRefBase(&slot);
    for (int i = 0; i < header.offMeshConCount; ++i)
    {
        const NavMeshOffMeshConnection& con = slot.offMeshCons[i];
        NavMeshPoly& conPoly = slot.polys[con.poly];
        const float extents[3] = {con.radius, header.walkableClimb, con.radius};
        for (int end = 0; end < 2; ++end)
        {
            if (end == 1 && con.side != kNavInternalSide)
                continue;  // linked when the tile holding the end is added
            const float* p = end == 0 ? con.start : con.end;
            float nearest[3];
            const NavPolyRef ref = FindNearestPolyInTile(&slot, p, extents, nearest);
            // The search box is square and only selects polygons, so the horizontal distance is
            // held to the radius here.
            if (!ref || NavDistSqr2D(p, nearest) > con.radius * con.radius)
                continue;
            // Moves the end onto the ground found, so the path meets the surface there. The
            // connection record keeps the original position.
            NavCopy(&slot.verts[conPoly.verts[end] * 3], nearest);
            PushLink(slot, conPoly, ref, uint8_t(end), kNavInternalSide, 0, 0);
            // Ground at the start always leads into the connection. Ground at the end does so only
            // if the connection can be travelled both ways.
            if (end == 0 || (con.flags & kNavOffMeshBidirectional))
            {
                NavMeshPoly& ground = slot.polys[ref & m_PolyMask];
                PushLink(slot, ground, base | con.poly, kNavOffMeshEdge, kNavInternalSide, 0, 0);
            }
        }
    }
}

// Finds the target's portal edges that meet the edge va to vb and writes one reference and one
// span per match. The side is given as the target sees it. maxRefs must be at least 1, since the
// limit is tested after a match is stored.
int TiledNavMesh::FindConnectingPolys(const NavMeshTileSlot& target, const float* va, const float* vb, int side,
                                      NavPolyRef* refs, float* areas, int maxRefs) const
{
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);
    const uint16_t m = uint16_t(kNavExternalLink | side);
    const NavPolyRef base = GetPolyRefBase(&target);
    int n = 0;
    for (int i = 0; i < target.header->polyCount; ++i)
    {
        const NavMeshPoly& poly = target.polys[i];
        if (!poly.IsGround())
            continue;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.neis[j] != m)
                continue;
            const float* vc = &target.verts[poly.verts[j] * 3];
            const float* vd = &target.verts[poly.verts[(j + 1) % poly.vertCount] * 3];
            // Edges further apart than 0.01 across the border do not meet. The negated form also
            // skips NaN.
            if (!(std::fabs(apos - GetSlabCoord(vc, side)) <= 0.01f))
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, target.header->walkableClimb))
                continue;
            // The shared span is stored in world units along the border and without the shortening
            // of 0.01 used by the overlap test.
            areas[n * 2 + 0] = std::fmax(amin[0], bmin[0]);
            areas[n * 2 + 1] = std::fmin(amax[0], bmax[0]);
            refs[n++] = base | NavPolyRef(i);
            if (n >= maxRefs)
                return n;
        }
    }
    return n;
}

// Adds links to slot only, so a full connection takes a second call with the tiles exchanged and
// the side reversed.
void TiledNavMesh::ConnectExtLinks(NavMeshTileSlot& slot, const NavMeshTileSlot& target, int side)
{
    for (int i = 0; i < slot.header->polyCount; ++i)
    {
        NavMeshPoly& poly = slot.polys[i];
        if (!poly.IsGround())
            continue;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (!(poly.neis[j] & kNavExternalLink))
                continue;
            const int dir = poly.neis[j] & 0xFF;
            // With side -1 the portal's own direction is used, whichever it is.
            if (side != -1 && dir != side)
                continue;
            const float* va = &slot.verts[poly.verts[j] * 3];
            const float* vb = &slot.verts[poly.verts[(j + 1) % poly.vertCount] * 3];
            NavPolyRef refs[4];
            float areas[4 * 2];
            const int n = FindConnectingPolys(target, va, vb, OppositeSide(dir), refs, areas, 4);
            const int u = SlabAxis(dir);
            for (int k = 0; k < n; ++k)
            {
                // Turns the span into fractions of the edge from va to vb. For an edge from z = 5
                // down to 0 and a span of 1 to 2, this gives 0.8 and 0.6.
                float tmin = (areas[k * 2 + 0] - va[u]) / (vb[u] - va[u]);
                float tmax = (areas[k * 2 + 1] - va[u]) / (vb[u] - va[u]);
                // An edge that runs towards lower coordinates yields the fractions in reverse, as
                // in 0.8 and 0.6, and bmin has to be the smaller.
                if (tmin > tmax)
                {
                    const float t = tmin;
                    tmin = tmax;
                    tmax = t;
                }
                PushLink(slot, poly, refs[k], uint8_t(j), uint8_t(dir), QuantisePortal(tmin), QuantisePortal(tmax));
            }
        }
    }
}

// Links the target's connections whose end lies in this tile's cell. Within one cell (side -1) the
// connections kept in their own tile (side byte 0xFF) are linked to another layer's ground when
// their end lies within the radius and the climb of it; those links carry side 0xFE so that the
// tile's removal drops them like any link across tiles.
void TiledNavMesh::ConnectExtOffMeshLinks(NavMeshTileSlot& slot, NavMeshTileSlot& target, int side)
{
    // A connection stores the side on which its own tile sees the tile holding its end. If the
    // target lies on side 0 of this tile, the connections that lead here have side 4.
    const uint8_t wanted = side == -1 ? kNavInternalSide : uint8_t(OppositeSide(side));
    const uint8_t conSide = side == -1 ? 0xFE : wanted;
    const uint8_t backSide = side == -1 ? 0xFE : uint8_t(side);
    const NavPolyRef targetBase = GetPolyRefBase(&target);
    const float climb = target.header->walkableClimb;
    for (int i = 0; i < target.header->offMeshConCount; ++i)
    {
        const NavMeshOffMeshConnection& con = target.offMeshCons[i];
        if (con.side != wanted)
            continue;
        NavMeshPoly& conPoly = target.polys[con.poly];
        const float extents[3] = {con.radius, climb, con.radius};
        float nearest[3];
        // The ground is searched in slot while the connection belongs to target, so both tiles can
        // receive links from one call.
        const NavPolyRef ref = FindNearestPolyInTile(&slot, con.end, extents, nearest);
        if (!ref || NavDistSqr2D(con.end, nearest) > con.radius * con.radius)
            continue;
        // The box can select a sloping polygon whose nearest point is still too far above or
        // below, so the height is tested on the point itself.
        if (side == -1 && std::fabs(nearest[1] - con.end[1]) > climb)
            continue;
        NavCopy(&target.verts[conPoly.verts[1] * 3], nearest);
        PushLink(target, conPoly, ref, 1, conSide, 0, 0);
        if (con.flags & kNavOffMeshBidirectional)
        {
            NavMeshPoly& ground = slot.polys[ref & m_PolyMask];
            // This link comes from the free list of the ground's tile, not of the connection's,
            // and names the connection polygon in the target.
            PushLink(slot, ground, targetBase | con.poly, kNavOffMeshEdge, backSide, 0, 0);
        }
    }
}

// Drops the links of slot that lead to the tile in slot targetIndex and returns them to the free
// list. It has to run while neighbours still hold them, before that index is given to another
// tile.
void TiledNavMesh::UnconnectExtLinks(NavMeshTileSlot& slot, uint32_t targetIndex)
{
    for (int i = 0; i < slot.header->polyCount; ++i)
    {
        NavMeshPoly& poly = slot.polys[i];
        uint32_t previous = kNavNullLink;
        uint32_t j = poly.firstLink;
        while (j != kNavNullLink)
        {
            NavMeshLink& link = slot.links[j];
            // Read before FreeLink, which reuses the field for the free list.
            const uint32_t next = link.next;
            uint32_t salt, index, polyIndex;
            DecodePolyId(link.ref, salt, index, polyIndex);
            // Links inside a tile carry kNavInternalSide and stay. The slot index is enough to
            // recognise the target, so its salt is not compared.
            if (link.side != kNavInternalSide && index == targetIndex)
            {
                if (previous == kNavNullLink)
                    poly.firstLink = next;
                else
                    slot.links[previous].next = next;
                FreeLink(slot, j);
            }
            else
                previous = j;
            j = next;
        }
    }
}

NavStatus TiledNavMesh::RemoveTile(NavTileRef ref, uint8_t** data, int32_t* size)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (!ref)
        return kNavFailure | kNavInvalidParam;
    uint32_t salt, index, polyIndex;
    DecodePolyId(ref, salt, index, polyIndex);
    // The header is tested too, since an empty slot has a valid salt of its own.
    if (index >= uint32_t(m_SlotCount) || m_Slots[index].salt != salt || !m_Slots[index].header)
        return kNavFailure | kNavInvalidParam;
    NavMeshTileSlot& slot = m_Slots[index];
    const int x = slot.header->x, y = slot.header->y;
    // Done first, while the slot's header and sections are still in place.
    ClearDynamicLinks(slot);

    // Leaves the hash chain before the neighbours are gathered, so the tile is not among them, and
    // before next is reused for the free list.
    const int h = ComputeTileHash(x, y, m_PositionHashMask);
    NavMeshTileSlot* previous = nullptr;
    for (NavMeshTileSlot* s = m_PositionHash[h]; s; previous = s, s = s->next)
        if (s == &slot)
        {
            if (previous)
                previous->next = s->next;
            else
                m_PositionHash[h] = s->next;
            break;
        }

    NavMeshTileSlot* neighbours[kMaxTilesPerCell];
    int n = GetTilesAtMutable(x, y, neighbours, kMaxTilesPerCell);
    // The tiles still in the cell are its other layers, which may hold links to this one.
    for (int j = 0; j < n; ++j)
        UnconnectExtLinks(*neighbours[j], index);
    for (int side = 0; side < 8; ++side)
    {
        n = GetNeighbourTilesAtMutable(x, y, side, neighbours, kMaxTilesPerCell);
        for (int j = 0; j < n; ++j)
            UnconnectExtLinks(*neighbours[j], index);
    }

    NavMemFree(slot.corners);
    // Owned data is freed and the caller's pointer stays null. Data that was not handed over goes
    // back through data and size.
    if (slot.flags & kNavTileFreeData)
        NavMemFree(slot.data);
    else
    {
        if (data)
            *data = slot.data;
        if (size)
            *size = slot.dataSize;
    }
    // Worked out before the slot is cleared. With 10 salt bits, 1023 + 1 masks to 0 and becomes 1,
    // because salt 0 is kept out of references.
    const uint32_t nextSalt = (slot.salt + 1) & m_SaltMask;
    // Clearing also nulls the header, which is how an empty slot is recognised.
    std::memset(&slot, 0, sizeof(slot));
    slot.salt = nextSalt == 0 ? 1 : nextSalt;
    // Goes to the head of the free list, so the next add without a requested reference reuses this
    // very slot, under the new salt.
    slot.next = m_NextFree;
    m_NextFree = &slot;
    --m_LoadedTileCount;
    BumpChangeStamp();
    return kNavSuccess;
}
