// Run-time off-mesh links kept in each slot's side record, and the operations shared by them and
// the off-mesh connections baked into tiles.

#include <cmath>
#include <cstring>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
// Ends every int32_t chain here. Stored in an unsigned next field it becomes 0xFFFFFFFF and reads
// back as -1, so one test serves both kinds of chain.
constexpr int32_t kNone = -1;
// Sizes the stack buffers for neighbours and is passed to each query as its limit, so a crowded
// cell cannot write past them.
constexpr int kMaxTilesPerCell = 32;

// Takes a record from a pool, growing it (4 records, then doubling) when its free list is empty.
template <class T>
int32_t PoolAlloc(T*& records, int32_t& freeHead, int32_t& capacity)
{
    if (freeHead == kNone)
    {
        const int32_t grown = capacity == 0 ? 4 : capacity * 2;
        // Growth may move the array, so pointers to records do not outlive this call; callers hold
        // indices and look the record up again. If it fails, the old block, its capacity and the
        // free list stay as they were.
        T* moved = static_cast<T*>(NavMemRealloc(records, sizeof(T) * size_t(grown)));
        if (!moved)
            return kNone;
        records = moved;
        for (int32_t i = capacity; i < grown; ++i)
            records[i].next = static_cast<decltype(records[i].next)>(i + 1 < grown ? i + 1 : kNone);
        // Growing from 4 to 8 chains records 4 to 7, hands out 4 and leaves the head at 5. Apart
        // from next, a new record's contents are uninitialised.
        freeHead = capacity;
        capacity = grown;
    }
    const int32_t index = freeHead;
    freeHead = static_cast<int32_t>(records[index].next);
    return index;
}

// The freed record goes to the front and is the next one handed out. Its next field is
// overwritten, so code that walks a chain while freeing must read next beforehand.
template <class T>
void PoolFree(T* records, int32_t& freeHead, int32_t index)
{
    records[index].next = static_cast<decltype(records[index].next)>(freeHead);
    freeHead = index;
}

// Puts the whole pool on the free list in index order, whether or not records are in use: capacity
// 3 gives 0, 1, 2, end. Chain heads that point into the pool must be reset along with it.
template <class T>
void ChainFree(T* records, int32_t& freeHead, int32_t capacity)
{
    for (int32_t i = 0; i < capacity; ++i)
        records[i].next = static_cast<decltype(records[i].next)>(i + 1 < capacity ? i + 1 : kNone);
    freeHead = capacity > 0 ? 0 : kNone;
}

// Empties the record but keeps its memory: both pools retain their capacity for the next links.
// polyLinks must already hold polyCount entries.
void ResetSideRecord(NavTileDynamicLinks& d)
{
    ChainFree(d.links, d.linkFree, d.linkCapacity);
    ChainFree(d.dynamicLinks, d.dynamicFree, d.dynamicCapacity);
    // A freed record must not keep heading links that are now free.
    for (int32_t i = 0; i < d.dynamicCapacity; ++i)
        d.dynamicLinks[i].firstLink = kNone;
    d.activeHead = kNone;
    for (int32_t i = 0; i < d.polyCount; ++i)
        d.polyLinks[i] = kNone;
}

// Leaves next alone, since the caller sets it when it threads the link into a chain.
void SetLink(NavMeshLink& link, NavPolyRef ref, uint8_t edge, uint8_t side)
{
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = 0;
    link.bmax = 0;
}
}

// Gives a slot that has its header an empty chain head per polygon. The old polyLinks pointer is
// overwritten, so ClearDynamicLinks must have released it before a slot is prepared again.
bool TiledNavMesh::PrepareDynamicLinks(NavMeshTileSlot& slot)
{
    NavTileDynamicLinks& d = m_DynamicLinks[SlotIndex(&slot)];
    const int32_t count = slot.header->polyCount;
    // A tile without polygons still asks for one entry, so a null result can only mean that memory
    // ran out.
    d.polyLinks = static_cast<int32_t*>(NavMemAlloc(sizeof(int32_t) * size_t(count > 0 ? count : 1)));
    if (!d.polyLinks)
        return false;
    d.polyCount = count;
    ResetSideRecord(d);
    return true;
}

// Has to run while the slot still has its header, because the tile position is needed to find the
// neighbours whose links lead here.
void TiledNavMesh::ClearDynamicLinks(NavMeshTileSlot& slot)
{
    const uint32_t index = SlotIndex(&slot);
    const int x = slot.header->x, y = slot.header->y;
    NavMeshTileSlot* neighbours[kMaxTilesPerCell];
    for (int side = 0; side < 8; ++side)
    {
        const int n = GetNeighbourTilesAtMutable(x, y, side, neighbours, kMaxTilesPerCell);
        // A neighbour files its links to this tile under the opposite direction: what lies on side
        // 2 of this tile sees it on side 6, and for side 6 the sum wraps, (6 + 4) & 7 = 2.
        for (int j = 0; j < n; ++j)
            RemoveExtraLinksWithSide(SlotIndex(neighbours[j]), uint8_t((side + 4) & 7));
    }
    NavTileDynamicLinks& d = m_DynamicLinks[index];
    // Only the per-polygon heads are released. The two pools stay allocated, and
    // PrepareDynamicLinks chains them afresh when the slot is next filled.
    NavMemFree(d.polyLinks);
    d.polyLinks = nullptr;
    d.polyCount = 0;
    d.activeHead = kNone;
}

// Unlinks matching entries from every polygon's chain in one pass. previous advances only past
// links that are kept, so several matches in a row are cut out correctly.
void TiledNavMesh::RemoveExtraLinksWithSide(uint32_t slotIndex, uint8_t side)
{
    NavTileDynamicLinks& d = m_DynamicLinks[slotIndex];
    for (int32_t p = 0; p < d.polyCount; ++p)
    {
        int32_t previous = kNone;
        for (int32_t l = d.polyLinks[p]; l != kNone;)
        {
            // Read before the link can be freed, because PoolFree reuses next for the free list.
            const int32_t next = int32_t(d.links[l].next);
            if (d.links[l].side == side)
            {
                if (previous == kNone)
                    d.polyLinks[p] = next;
                else
                    d.links[previous].next = uint32_t(next);
                PoolFree(d.links, d.linkFree, l);
            }
            else
                previous = l;
            l = next;
        }
    }
}

// Removes each link from one polygon to the target. A polygon whose tile is gone, or one without
// such a link, is left alone, so the caller need not know whether the link was one-way.
void TiledNavMesh::RemoveExtraLinksTo(NavPolyRef polyRef, NavPolyRef target)
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(GetTileAndPolyByRef(polyRef, slot, poly)))
        return;
    NavTileDynamicLinks& d = m_DynamicLinks[SlotIndex(slot)];
    const int32_t p = int32_t(poly - slot->polys);
    // The side record can cover fewer polygons than the tile, as after ClearDynamicLinks, which
    // sets its count to 0.
    if (p >= d.polyCount)
        return;
    int32_t previous = kNone;
    for (int32_t l = d.polyLinks[p]; l != kNone;)
    {
        const int32_t next = int32_t(d.links[l].next);
        if (d.links[l].ref == target)
        {
            if (previous == kNone)
                d.polyLinks[p] = next;
            else
                d.links[previous].next = uint32_t(next);
            PoolFree(d.links, d.linkFree, l);
        }
        else
            previous = l;
        l = next;
    }
}

// Recognises a reference by its polygon index, which lies past the tile's own polygons. With 120
// polygons and a pool of 8, indices 120 to 127 name records 0 to 7, while 119 and 128 are refused.
// The outputs are written only on success and may be null.
bool TiledNavMesh::IsDynamicOffMeshLink(NavPolyRef ref, uint32_t* slotIndex, uint32_t* linkIndex) const
{
    if (!ref || !m_DynamicLinks)
        return false;
    uint32_t salt, index, polyIndex;
    DecodePolyId(ref, salt, index, polyIndex);
    // The salt must match the slot's present one, so a reference made under another salt does not
    // reach the tile that is there now.
    if (index >= uint32_t(m_SlotCount) || m_Slots[index].salt != salt || !m_Slots[index].header)
        return false;
    const uint32_t polyCount = uint32_t(m_Slots[index].header->polyCount);
    // The first test also protects the second: below polyCount the unsigned subtraction would wrap
    // to a huge number.
    if (polyIndex < polyCount || polyIndex - polyCount >= uint32_t(m_DynamicLinks[index].dynamicCapacity))
        return false;
    if (slotIndex)
        *slotIndex = index;
    if (linkIndex)
        *linkIndex = polyIndex - polyCount;
    return true;
}

// Shares the lookup with MutableDynamicLink. The pointer leads into the pool, so it must not be
// kept across an AddDynamicOffMeshLink on the same slot, which may move the pool.
const DynamicOffMeshLink* TiledNavMesh::GetDynamicOffMeshLink(NavPolyRef ref) const
{
    return const_cast<TiledNavMesh*>(this)->MutableDynamicLink(ref, nullptr);
}

DynamicOffMeshLink* TiledNavMesh::MutableDynamicLink(NavPolyRef ref, uint32_t* slotIndex)
{
    uint32_t index, link;
    if (!IsDynamicOffMeshLink(ref, &index, &link))
        return nullptr;
    if (slotIndex)
        *slotIndex = index;
    return &m_DynamicLinks[index].dynamicLinks[link];
}

// Side records run parallel to the slots, so the slot's index is also the index of its record.
const NavTileDynamicLinks& TiledNavMesh::GetDynamicLinks(const NavMeshTileSlot* slot) const
{
    return m_DynamicLinks[SlotIndex(slot)];
}

// Steps along a polygon's chain of extra links; the conversion to int32_t turns the stored end
// mark back into -1.
int32_t TiledNavMesh::NextExtraLink(const NavMeshTileSlot* slot, int32_t link) const
{
    return int32_t(m_DynamicLinks[SlotIndex(slot)].links[link].next);
}

const NavMeshLink& TiledNavMesh::GetExtraLink(const NavMeshTileSlot* slot, int32_t link) const
{
    return m_DynamicLinks[SlotIndex(slot)].links[link];
}

// Adds a link in three stages: find the tiles and the ground at both ends, reserve every record
// needed, then fill and connect them. Nothing in the mesh is changed until the first two stages
// succeed, apart from pools that may have grown. Returns 0 on refusal, with the reason and the
// tile concerned in refusal when the caller passes one.
NavPolyRef TiledNavMesh::AddDynamicOffMeshLink(const float* start, const float* end, uint32_t userValue,
                                               bool bidirectional, uint8_t area, NavStatus* status,
                                               LinkRefusal* refusal)
{
    // Failure is the default, so the refusals below need not set it; only a lack of polygon
    // indices reports something more specific.
    if (status)
        *status = kNavFailure;
    LinkRefusal ignored;
    LinkRefusal& why = refusal ? *refusal : ignored;
    why = LinkRefusal();
    auto refuse = [&](LinkRefusal::Reason reason) -> NavPolyRef {
        why.reason = reason;
        return 0;
    };
    // Areas from 32 have no flag bit; 1 << area would be undefined.
    if (m_LoadedTileCount == 0)
        return refuse(LinkRefusal::kNoTiles);
    if (area >= kNavAreaCount)
        return refuse(LinkRefusal::kAreaOutOfRange);
    int x, y;
    CalcTileLoc(start, x, y);
    why.tileX = x;
    why.tileY = y;
    // Only layer 0 is considered, here for the start and below for the end, even where several
    // tiles share a cell.
    const NavMeshTileSlot* startSlot = GetTileAt(x, y, 0);
    if (!startSlot)
        return refuse(LinkRefusal::kNoStartTile);
    // The end is looked for in the start tile or directly beside it. A point further off is still
    // given a side, so it is then searched for in the adjacent tile and has to pass the ground
    // test there.
    const uint8_t side = ClassifyPointToTileSide(end, startSlot->header->bmin, startSlot->header->bmax);
    const NavMeshTileSlot* endSlot = startSlot;
    if (side != kNavInternalSide)
    {
        const NavMeshTileSlot* neighbours[kMaxTilesPerCell];
        const int n = GetNeighbourTilesAt(x, y, side, neighbours, kMaxTilesPerCell);
        endSlot = nullptr;
        for (int i = 0; i < n && !endSlot; ++i)
            if (neighbours[i]->header->layer == 0)
                endSlot = neighbours[i];
        // Names the cell that holds the end point, so a refusal for a missing tile points at the
        // right place. Once a tile is found, its own position replaces it.
        CalcTileLoc(end, why.tileX, why.tileY);
        if (!endSlot)
            return refuse(LinkRefusal::kNoEndTile);
        why.tileX = endSlot->header->x;
        why.tileY = endSlot->header->y;
    }
    const NavMeshTileHeader& header = *startSlot->header;
    const float extents[3] = {header.walkableRadius, header.walkableClimb, header.walkableRadius};
    float snappedStart[3], snappedEnd[3];
    const float radiusSqr = header.walkableRadius * header.walkableRadius;
    // Tighter than the search extents, which allow the radius on each axis separately. With radius
    // 0.5, a hit 0.5 away on both x and z has squared distance 0.5 against a limit of 0.25 and is
    // refused. Both ends use the start tile's radius and climb.
    auto near = [&](const float* requested, const float* snapped) {
        return NavDistSqr2D(requested, snapped) <= radiusSqr &&
               std::fabs(requested[1] - snapped[1]) <= header.walkableClimb;
    };
    const NavPolyRef startPoly = FindNearestPolyInTile(startSlot, start, extents, snappedStart);
    if (!startPoly || !near(start, snappedStart))
    {
        // The position may by now be that of the end tile, so it is set back to the start tile.
        why.tileX = header.x;
        why.tileY = header.y;
        return refuse(LinkRefusal::kStartOffGround);
    }
    const NavPolyRef endPoly = FindNearestPolyInTile(endSlot, end, extents, snappedEnd);
    if (!endPoly || !near(end, snappedEnd))
        return refuse(LinkRefusal::kEndOffGround);

    const uint32_t startIndex = SlotIndex(startSlot), endIndex = SlotIndex(endSlot);
    NavTileDynamicLinks& ds = m_DynamicLinks[startIndex];
    NavTileDynamicLinks& de = m_DynamicLinks[endIndex];
    // The record's reference is polygon index polyCount + record; past the polygon bits it would
    // name a polygon of the next slot.
    const int32_t nextRecord = ds.dynamicFree != kNone ? ds.dynamicFree : ds.dynamicCapacity;
    if (uint64_t(header.polyCount) + uint64_t(nextRecord) >= GetPolyCapacity())
    {
        if (status)
            *status = kNavFailure | kNavBufferTooSmall;
        return refuse(LinkRefusal::kNoRoom);
    }
    const int32_t record = PoolAlloc(ds.dynamicLinks, ds.dynamicFree, ds.dynamicCapacity);
    if (record == kNone)
        return refuse(LinkRefusal::kOutOfMemory);
    // Every link is taken before any is used, so a pool that cannot grow leaves nothing behind.
    int32_t links[4] = {kNone, kNone, kNone, kNone};
    // Two links belong to the record and one to the start polygon; the fourth, on the end polygon,
    // exists only when the link can be travelled backwards.
    const int needed = bidirectional ? 4 : 3;
    for (int i = 0; i < needed; ++i)
    {
        // The fourth link sits in the end polygon's chain, so it must come from the end tile's
        // pool. Within a single tile ds and de are the same record.
        NavTileDynamicLinks& pool = i < 3 ? ds : de;
        links[i] = PoolAlloc(pool.links, pool.linkFree, pool.linkCapacity);
        if (links[i] == kNone)
        {
            // Gives each link back to the pool it came from, then the record itself, so a refusal
            // uses up nothing.
            for (int k = 0; k < i; ++k)
                PoolFree((k < 3 ? ds : de).links, (k < 3 ? ds : de).linkFree, links[k]);
            PoolFree(ds.dynamicLinks, ds.dynamicFree, record);
            return refuse(LinkRefusal::kOutOfMemory);
        }
    }
    const NavPolyRef ref = EncodePolyId(startSlot->salt, startIndex, uint32_t(header.polyCount + record));

    // Taken only after all allocations, since growth could have moved the record.
    DynamicOffMeshLink& link = ds.dynamicLinks[record];
    std::memset(&link, 0, sizeof(link));
    NavCopy(link.start, start);
    NavCopy(link.end, end);
    link.radius = header.walkableRadius;
    // Negative means no override, the same form SetOffMeshCostOverride stores.
    link.costOverride = -1;
    link.bidirectional = bidirectional ? 1 : 0;
    link.side = side;
    link.userValue = userValue;
    NavCopy(link.snappedStart, snappedStart);
    NavCopy(link.snappedEnd, snappedEnd);
    // One bit per area: area 3 gives flags 8.
    link.flags = 1u << area;
    link.area = area;
    link.next = ds.activeHead;
    ds.activeHead = record;

    // The edge tells the two ends apart: 0 leads to the start polygon and 1 to the end polygon.
    // GetOffMeshEndPoints reads it to choose the direction of travel.
    SetLink(ds.links[links[0]], startPoly, 0, kNavInternalSide);
    SetLink(ds.links[links[1]], endPoly, 1, kNavInternalSide);
    ds.links[links[0]].next = uint32_t(links[1]);
    // Walks of this chain compare with kNone, so they rely on kNavNullLink converting to -1.
    ds.links[links[1]].next = kNavNullLink;
    link.firstLink = links[0];
    const uint32_t startPolyIndex = startPoly & m_PolyMask;
    // The way onto the link from the start polygon, pushed at the front of its chain. It is
    // internal because the record lives in the start tile even when the end does not.
    SetLink(ds.links[links[2]], ref, 0, kNavInternalSide);
    ds.links[links[2]].next = uint32_t(ds.polyLinks[startPolyIndex]);
    ds.polyLinks[startPolyIndex] = links[2];
    if (bidirectional)
    {
        // Within the start tile the back link is internal; across tiles it names the direction
        // back to the start, so that removing the start tile finds it.
        const uint8_t backSide = side == kNavInternalSide ? kNavInternalSide : uint8_t((side + 4) & 7);
        const uint32_t endPolyIndex = endPoly & m_PolyMask;
        SetLink(de.links[links[3]], ref, 1, backSide);
        de.links[links[3]].next = uint32_t(de.polyLinks[endPolyIndex]);
        de.polyLinks[endPolyIndex] = links[3];
    }
    BumpChangeStamp();
    if (status)
        *status = kNavSuccess;
    return ref;
}

// Takes apart what AddDynamicOffMeshLink connected. The record's own links name both polygons, so
// the links that lead back from them can be found without searching the tile.
void TiledNavMesh::RemoveDynamicOffMeshLink(NavPolyRef ref)
{
    uint32_t slotIndex;
    DynamicOffMeshLink* link = MutableDynamicLink(ref, &slotIndex);
    if (!link)
        return;
    NavTileDynamicLinks& d = m_DynamicLinks[slotIndex];
    const int32_t record = int32_t(link - d.dynamicLinks);
    for (int32_t l = link->firstLink; l != kNone;)
    {
        const int32_t next = int32_t(d.links[l].next);
        // For a one-way link the end polygon has nothing to remove. If both ends are on one
        // polygon, the first call removes both back links and the second finds none.
        RemoveExtraLinksTo(d.links[l].ref, ref);
        PoolFree(d.links, d.linkFree, l);
        l = next;
    }
    link->firstLink = kNone;
    int32_t previous = kNone;
    for (int32_t r = d.activeHead; r != kNone; previous = r, r = d.dynamicLinks[r].next)
        if (r == record)
        {
            if (previous == kNone)
                d.activeHead = link->next;
            else
                d.dynamicLinks[previous].next = link->next;
            // link->next is used above, before PoolFree overwrites it. The break matters too,
            // since going on would follow the free list instead of the active chain.
            PoolFree(d.dynamicLinks, d.dynamicFree, record);
            break;
        }
    BumpChangeStamp();
}

// Drops every dynamic link in all slots at once while keeping the arrays, so new links can be
// added without preparing the slots again.
void TiledNavMesh::ResetAllDynamicLinks()
{
    for (int i = 0; i < m_SlotCount; ++i)
        ResetSideRecord(m_DynamicLinks[i]);
}

// Only a step from an ordinary polygon onto a dynamic link is really checked; other pairs are
// answered true. From the end polygon of a one-way link the answer is false, because no back link
// was made there.
bool TiledNavMesh::HasLinkBetween(NavPolyRef fromRef, NavPolyRef toRef) const
{
    if (!GetDynamicOffMeshLink(toRef) || GetDynamicOffMeshLink(fromRef))
        return true;
    const NavMeshTileSlot* slot = GetTileByRef(fromRef);
    if (!slot)
        return false;
    for (int32_t l = FirstExtraLink(slot, fromRef); l != kNone; l = NextExtraLink(slot, l))
        if (GetExtraLink(slot, l).ref == toRef)
            return true;
    return false;
}

// Gives the end points in the order of travel, judged by the polygon the path comes from. A
// dynamic link fails when previousRef is neither of its ends, while a baked one is then read
// backwards.
NavStatus TiledNavMesh::GetOffMeshEndPoints(NavPolyRef previousRef, NavPolyRef ref, float* start, float* end) const
{
    if (const DynamicOffMeshLink* link = GetDynamicOffMeshLink(ref))
    {
        const NavTileDynamicLinks& d = GetDynamicLinks(GetTileByRef(ref));
        // If both ends lie on one polygon, the edge 0 link comes first in the chain and the
        // direction is forward.
        for (int32_t l = link->firstLink; l != kNone; l = int32_t(d.links[l].next))
        {
            if (d.links[l].ref != previousRef)
                continue;
            if (d.links[l].edge > 1)
                return kNavFailure;
            const bool forward = d.links[l].edge == 0;
            NavCopy(start, forward ? link->snappedStart : link->snappedEnd);
            NavCopy(end, forward ? link->snappedEnd : link->snappedStart);
            return kNavSuccess;
        }
        return kNavFailure;
    }
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, slot, poly)) || poly->GetType() != kNavPolyOffMeshConnection)
        return kNavFailure;
    // Forward also holds when the connection has no link with edge 0. Otherwise that link alone
    // decides, by whether it leads to the polygon the path came from.
    bool forward = true;
    for (uint32_t l = poly->firstLink; l != kNavNullLink; l = slot->links[l].next)
        if (slot->links[l].edge == 0)
        {
            forward = slot->links[l].ref == previousRef;
            break;
        }
    NavCopy(start, &slot->verts[poly->verts[forward ? 0 : 1] * 3]);
    NavCopy(end, &slot->verts[poly->verts[forward ? 1 : 0] * 3]);
    return kNavSuccess;
}

// Leaves the change stamp alone, unlike the setters for the active state and the cost.
void TiledNavMesh::SetOffMeshUserValue(NavPolyRef ref, uint32_t value)
{
    const NavMeshOffMeshConnection* connection;
    const NavMeshPoly* poly;
    if (GetOffMeshConnectionByRef(ref, connection, poly))
        const_cast<NavMeshOffMeshConnection*>(connection)->userValue = value;
}

void TiledNavMesh::SetOffMeshConnectionActive(NavPolyRef ref, int active)
{
    const NavMeshOffMeshConnection* connection;
    const NavMeshPoly* poly;
    if (!GetOffMeshConnectionByRef(ref, connection, poly))
        return;
    const uint8_t area = poly->GetArea();
    // Only the value 1 activates; any other number, 2 included, clears the flags. The area test
    // keeps the shift below the width of the flags.
    const_cast<NavMeshPoly*>(poly)->flags = active == 1 && area < kNavAreaCount ? 1u << area : 0;
    BumpChangeStamp();
}

void TiledNavMesh::SetOffMeshCostOverride(NavPolyRef ref, float cost)
{
    // Every negative cost is stored as -1, so there is a single form for no override; 0 is a real
    // cost and is kept.
    const float stored = cost >= 0 ? cost : -1;
    const NavMeshOffMeshConnection* connection;
    const NavMeshPoly* poly;
    if (DynamicOffMeshLink* link = MutableDynamicLink(ref, nullptr))
        link->costOverride = stored;
    else if (GetOffMeshConnectionByRef(ref, connection, poly))
        const_cast<NavMeshOffMeshConnection*>(connection)->costOverride = stored;
    else
        return;
    BumpChangeStamp();
}

// Tries the dynamic records first, then the baked connections. value must not be null and is left
// unwritten on failure.
NavStatus TiledNavMesh::GetOffMeshUserValue(NavPolyRef ref, uint32_t* value) const
{
    if (const DynamicOffMeshLink* link = GetDynamicOffMeshLink(ref))
    {
        *value = link->userValue;
        return kNavSuccess;
    }
    const NavMeshOffMeshConnection* connection;
    const NavMeshPoly* poly;
    if (!GetOffMeshConnectionByRef(ref, connection, poly))
        return kNavFailure | kNavInvalidParam;
    *value = connection->userValue;
    return kNavSuccess;
}

// All three outputs must be valid pointers; they are written only when the result is true. A
// dynamic link always reports active, while a baked one is active when its flags are not 0, which
// is what SetOffMeshConnectionActive changes.
bool TiledNavMesh::GetOffMeshLinkInfo(NavPolyRef ref, uint32_t* userValue, uint16_t* linkKind, int* active) const
{
    if (const DynamicOffMeshLink* link = GetDynamicOffMeshLink(ref))
    {
        *userValue = link->userValue;
        *linkKind = link->linkKind;
        *active = 1;
        return true;
    }
    const NavMeshOffMeshConnection* connection;
    const NavMeshPoly* poly;
    if (!GetOffMeshConnectionByRef(ref, connection, poly))
        return false;
    *userValue = connection->userValue;
    *linkKind = poly->GetLinkKind();
    *active = poly->flags != 0 ? 1 : 0;
    return true;
}
