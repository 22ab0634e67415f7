#pragma once
// The loaded tiles of one navigation mesh: a fixed array of tile slots, a position hash from grid
// cell to tiles, 32-bit polygon references (salt, slot, polygon) and the polygons' adjacency as link
// lists rebuilt whenever a tile is added or removed. Changed on the main thread only; queries read
// it from any thread while nothing changes. Reports through NavStatus words, never logs.

#include <cstdint>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMeshTile.h"
#include "Runtime/Navigation/Core/NavStatus.h"
#include "Runtime/Navigation/Core/NavTileDynamicLinks.h"

constexpr int32_t kNavTileFreeData = 1;  // the mesh owns the tile's data and frees it on removal

struct NavMeshTileSlot
{
    uint32_t salt;
    uint32_t linksFreeList;
    // The header's, 0 while the slot is empty: reference checks read it beside the salt.
    int32_t polyCount;
    NavMeshTileHeader* header;
    NavMeshPoly* polys;
    float* verts;
    NavMeshLink* links;
    NavMeshDetailMesh* detailMeshes;
    float* detailVerts;
    NavMeshDetailTriangle* detailTris;
    NavMeshBVNode* bvTree;
    NavMeshOffMeshConnection* offMeshCons;
    // Each polygon's corners in lanes, made when the tile is added.
    NavPolyCorners* corners;
    uint8_t* data;
    int32_t dataSize;
    int32_t flags;
    NavMeshTileSlot* next;
};

// The three corners of detail triangle j of a ground polygon: indices below the polygon's vertex
// count name its vertices, the rest the detail vertices of its detail mesh.
inline void GetDetailTriangle(const NavMeshTileSlot* slot, int polyIndex, int j, const float* corners[3])
{
    const NavMeshPoly& poly = slot->polys[polyIndex];
    const NavMeshDetailMesh& mesh = slot->detailMeshes[polyIndex];
    const NavMeshDetailTriangle& tri = slot->detailTris[mesh.triBase + j];
    for (int k = 0; k < 3; ++k)
        corners[k] = tri.verts[k] < poly.vertCount
                         ? &slot->verts[poly.verts[tri.verts[k]] * 3]
                         : &slot->detailVerts[(mesh.vertBase + (tri.verts[k] - poly.vertCount)) * 3];
}

class TiledNavMesh
{
public:
    TiledNavMesh();
    ~TiledNavMesh();
    TiledNavMesh(const TiledNavMesh&) = delete;
    TiledNavMesh& operator=(const TiledNavMesh&) = delete;

    NavStatus Init(const NavMeshTileParams& params, int slotCount);
    // The set blob is only read; each tile is copied into memory the mesh owns.
    NavStatus LoadTileSet(const uint8_t* data, int32_t size);
    NavStatus RestoreTileFromSet(const uint8_t* data, int32_t size, int index);

    // data must stay valid while the tile is in the mesh; with kNavTileFreeData it must come from
    // NavMemAlloc and the mesh frees it.
    NavStatus AddTile(uint8_t* data, int32_t size, int32_t flags, NavTileRef requestedRef, NavTileRef* tileRef);
    // Without kNavTileFreeData the data is handed back to the caller.
    NavStatus RemoveTile(NavTileRef ref, uint8_t** data, int32_t* size);

    int GetSlotCount() const { return m_SlotCount; }
    int GetLoadedTileCount() const { return m_LoadedTileCount; }
    int GetPositionHashSize() const { return m_PositionHashSize; }
    uint32_t GetSaltBits() const { return m_SaltBits; }
    uint32_t GetTileBits() const { return m_TileBits; }
    uint32_t GetPolyBits() const { return m_PolyBits; }
    // The most polygons a tile may hold: polygon indices and run-time links share the polygon bits.
    uint64_t GetPolyCapacity() const { return uint64_t(1) << m_PolyBits; }
    uint32_t GetChangeStamp() const { return m_ChangeStamp; }
    const NavMeshTileParams& GetParams() const { return m_Params; }

    const NavMeshTileSlot* GetTileSlot(int index) const;
    NavTileRef GetTileRef(const NavMeshTileSlot* slot) const;
    NavPolyRef GetPolyRefBase(const NavMeshTileSlot* slot) const;
    const NavMeshTileSlot* GetTileAt(int x, int y, int layer) const;
    int GetTilesAt(int x, int y, const NavMeshTileSlot** slots, int maxSlots) const;
    int GetNeighbourTilesAt(int x, int y, int side, const NavMeshTileSlot** slots, int maxSlots) const;
    void CalcTileLoc(const float* position, int& x, int& y) const;

    const NavMeshTileSlot* GetTileByRef(NavPolyRef ref) const;
    NavStatus GetTileAndPolyByRef(NavPolyRef ref, const NavMeshTileSlot*& slot, const NavMeshPoly*& poly) const;
    void GetTileAndPolyByRefUnsafe(NavPolyRef ref, const NavMeshTileSlot*& slot, const NavMeshPoly*& poly) const;
    bool IsValidPolyRef(NavPolyRef ref) const;
    uint32_t GetPolyFlags(NavPolyRef ref) const;

    NavPolyRef EncodePolyId(uint32_t salt, uint32_t slotIndex, uint32_t polyIndex) const;
    // Shifts of 32 or more give 0: done in 64 bits, where they need no test (the bit counts stay
    // below 32 each, and a salt shifted out has no mask bits left).
    void DecodePolyId(NavPolyRef ref, uint32_t& salt, uint32_t& slotIndex, uint32_t& polyIndex) const
    {
        salt = uint32_t(uint64_t(ref) >> (m_PolyBits + m_TileBits)) & m_SaltMask;
        slotIndex = uint32_t(uint64_t(ref) >> m_PolyBits) & m_TileMask;
        polyIndex = ref & m_PolyMask;
    }

    // Ground polygons of a tile whose bounds overlap the box, through its bounding-volume tree when
    // it has one.
    int QueryPolygonsInTile(const NavMeshTileSlot* slot, const float* boxMin, const float* boxMax, NavPolyRef* refs,
                            int maxRefs) const;
    NavPolyRef FindNearestPolyInTile(const NavMeshTileSlot* slot, const float* centre, const float* extents,
                                     float* nearest) const;
    bool ClosestPointOnPolyInTile(const NavMeshTileSlot* slot, int polyIndex, const float* p, float* closest) const;

    bool GetOffMeshConnectionByRef(NavPolyRef ref, const NavMeshOffMeshConnection*& connection,
                                   const NavMeshPoly*& poly) const;

    // Off-mesh connections baked into tiles and links added at run time. Every change advances the
    // change stamp.
    NavStatus GetOffMeshEndPoints(NavPolyRef previousRef, NavPolyRef ref, float* start, float* end) const;
    void SetOffMeshUserValue(NavPolyRef ref, uint32_t value);
    void SetOffMeshConnectionActive(NavPolyRef ref, int active);
    void SetOffMeshCostOverride(NavPolyRef ref, float cost);
    NavStatus GetOffMeshUserValue(NavPolyRef ref, uint32_t* value) const;
    bool GetOffMeshLinkInfo(NavPolyRef ref, uint32_t* userValue, uint16_t* linkKind, int* active) const;
    // What kept a run-time link from being built, for its component's message: the reason, and for
    // an end without a tile or off the ground, the tile (x, y) it was looked for in.
    struct LinkRefusal
    {
        enum Reason
        {
            kBuilt,
            kNoTiles,
            kAreaOutOfRange,
            kNoStartTile,
            kNoEndTile,
            kStartOffGround,
            kEndOffGround,
            kNoRoom,
            kOutOfMemory,
        };
        Reason reason = kBuilt;
        int tileX = 0, tileY = 0;
    };
    // 0 when the ends find no ground, the area has no flag bit (32 and above) or memory runs out;
    // then status, when given, is a failure, with kNavBufferTooSmall when the start tile's
    // polygon field of references has no index left for another link, and refusal says why.
    NavPolyRef AddDynamicOffMeshLink(const float* start, const float* end, uint32_t userValue, bool bidirectional,
                                     uint8_t area, NavStatus* status = nullptr, LinkRefusal* refusal = nullptr);
    void RemoveDynamicOffMeshLink(NavPolyRef ref);
    const DynamicOffMeshLink* GetDynamicOffMeshLink(NavPolyRef ref) const;
    bool IsDynamicOffMeshLink(NavPolyRef ref, uint32_t* slotIndex, uint32_t* linkIndex) const;
    bool HasLinkBetween(NavPolyRef fromRef, NavPolyRef toRef) const;
    void ResetAllDynamicLinks();
    // The extra links of a baked polygon or of a run-time link, as indices into the slot's pool;
    // -1 ends.
    int32_t FirstExtraLink(const NavMeshTileSlot* slot, NavPolyRef ref) const;
    int32_t NextExtraLink(const NavMeshTileSlot* slot, int32_t link) const;
    const NavMeshLink& GetExtraLink(const NavMeshTileSlot* slot, int32_t link) const;
    const NavTileDynamicLinks& GetDynamicLinks(const NavMeshTileSlot* slot) const;

    // Calls visit(polyIndex) for each ground polygon whose bounds overlap the box, in tree order.
    template <class Visit>
    void ForEachPolyInBox(const NavMeshTileSlot* slot, const float* boxMin, const float* boxMax, Visit visit) const;

private:
    uint32_t SlotIndex(const NavMeshTileSlot* slot) const { return static_cast<uint32_t>(slot - m_Slots); }
    NavMeshTileSlot* MutableSlot(const NavMeshTileSlot* slot) { return m_Slots + SlotIndex(slot); }
    int GetTilesAtMutable(int x, int y, NavMeshTileSlot** slots, int maxSlots);
    int GetNeighbourTilesAtMutable(int x, int y, int side, NavMeshTileSlot** slots, int maxSlots);
    NavStatus TakeSlot(NavTileRef requestedRef, NavMeshTileSlot*& slot);
    void MapSections(NavMeshTileSlot& slot, uint8_t* data);
    void FreeSlotData();
    void BumpChangeStamp();

    bool PrepareDynamicLinks(NavMeshTileSlot& slot);
    bool PreparePolyCorners(NavMeshTileSlot& slot);
    void ClearDynamicLinks(NavMeshTileSlot& slot);
    void RemoveExtraLinksWithSide(uint32_t slotIndex, uint8_t side);
    void RemoveExtraLinksTo(NavPolyRef polyRef, NavPolyRef target);
    DynamicOffMeshLink* MutableDynamicLink(NavPolyRef ref, uint32_t* slotIndex);

    void ConnectIntLinks(NavMeshTileSlot& slot);
    void BaseOffMeshLinks(NavMeshTileSlot& slot);
    void ConnectExtLinks(NavMeshTileSlot& slot, const NavMeshTileSlot& target, int side);
    void ConnectExtOffMeshLinks(NavMeshTileSlot& slot, NavMeshTileSlot& target, int side);
    void UnconnectExtLinks(NavMeshTileSlot& slot, uint32_t targetIndex);
    int FindConnectingPolys(const NavMeshTileSlot& target, const float* va, const float* vb, int side,
                            NavPolyRef* refs, float* areas, int maxRefs) const;

    NavTileDynamicLinks* m_DynamicLinks = nullptr;
    NavMeshTileParams m_Params;
    int m_SlotCount = 0;
    int m_PositionHashSize = 0;
    int m_PositionHashMask = 0;
    int m_LoadedTileCount = 0;
    NavMeshTileSlot** m_PositionHash = nullptr;
    NavMeshTileSlot* m_NextFree = nullptr;
    NavMeshTileSlot* m_Slots = nullptr;
    uint32_t m_SaltBits = 0;
    uint32_t m_TileBits = 0;
    uint32_t m_PolyBits = 0;
    uint32_t m_SaltMask = 0;
    uint32_t m_TileMask = 0;
    uint32_t m_PolyMask = 0;
    uint32_t m_ChangeStamp = 1;
};

// Null when out of memory.
TiledNavMesh* CreateTiledNavMesh();
void DestroyTiledNavMesh(TiledNavMesh* mesh);

// Whether a tile blob may be used in place: its size covers the header and every section and every
// index lies within its count. Magic and version are the caller's to check first.
NavStatus CheckTileData(const uint8_t* data, int32_t size);

// In the header, as the next two: searches call them for every polygon they meet.
inline NavStatus TiledNavMesh::GetTileAndPolyByRef(NavPolyRef ref, const NavMeshTileSlot*& slot,
                                                   const NavMeshPoly*& poly) const
{
    if (!ref)
        return kNavFailure;
    uint32_t salt, index, polyIndex;
    DecodePolyId(ref, salt, index, polyIndex);
    if (index >= uint32_t(m_SlotCount))
        return kNavFailure | kNavInvalidParam;
    const NavMeshTileSlot& s = m_Slots[index];
    if (s.salt != salt || polyIndex >= uint32_t(s.polyCount))
        return kNavFailure | kNavInvalidParam;
    slot = &s;
    poly = &s.polys[polyIndex];
    return kNavSuccess;
}

inline bool TiledNavMesh::IsValidPolyRef(NavPolyRef ref) const
{
    const NavMeshTileSlot* slot;
    const NavMeshPoly* poly;
    return !NavStatusFailed(GetTileAndPolyByRef(ref, slot, poly));
}

inline int32_t TiledNavMesh::FirstExtraLink(const NavMeshTileSlot* slot, NavPolyRef ref) const
{
    const NavTileDynamicLinks& d = m_DynamicLinks[SlotIndex(slot)];
    // A baked polygon's index lies below the count; only past it can a run-time link be named.
    const uint32_t polyIndex = ref & m_PolyMask;
    if (polyIndex < uint32_t(d.polyCount))
        return d.polyLinks[polyIndex];
    if (const DynamicOffMeshLink* link = GetDynamicOffMeshLink(ref))
        return link->firstLink;
    return -1;
}

template <class Visit>
void TiledNavMesh::ForEachPolyInBox(const NavMeshTileSlot* slot, const float* boxMin, const float* boxMax,
                                    Visit visit) const
{
    const NavMeshTileHeader& header = *slot->header;
    if (slot->bvTree)
    {
        const float* tbmin = header.bmin;
        const float* tbmax = header.bmax;
        const float factor = header.bvQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int i = 0; i < 3; ++i)
        {
            // Clamped to the tile (a NaN to its minimum), so the quantised values stay within what
            // the tile check allowed.
            float lo = boxMin[i] > tbmin[i] ? boxMin[i] : tbmin[i];
            float hi = boxMax[i] > tbmin[i] ? boxMax[i] : tbmin[i];
            lo = lo < tbmax[i] ? lo : tbmax[i];
            hi = hi < tbmax[i] ? hi : tbmax[i];
            bmin[i] = static_cast<uint16_t>(static_cast<int>(factor * (lo - tbmin[i])) & 0xFFFE);
            bmax[i] = static_cast<uint16_t>(static_cast<int>(factor * (hi - tbmin[i]) + 1) | 1);
        }
        int i = 0;
        while (i < header.bvNodeCount)
        {
            const NavMeshBVNode& node = slot->bvTree[i];
            const bool overlap = bmin[0] <= node.bmax[0] && bmax[0] >= node.bmin[0] && bmin[1] <= node.bmax[1] &&
                                 bmax[1] >= node.bmin[1] && bmin[2] <= node.bmax[2] && bmax[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            if (leaf && overlap && slot->polys[node.index].IsGround())
                visit(node.index);
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
        return;
    }
    for (int i = 0; i < header.polyCount; ++i)
    {
        const NavMeshPoly& poly = slot->polys[i];
        if (!poly.IsGround())
            continue;
        float pmin[3], pmax[3];
        NavCopy(pmin, &slot->verts[poly.verts[0] * 3]);
        NavCopy(pmax, pmin);
        for (int j = 1; j < poly.vertCount; ++j)
        {
            const float* v = &slot->verts[poly.verts[j] * 3];
            for (int k = 0; k < 3; ++k)
            {
                pmin[k] = v[k] < pmin[k] ? v[k] : pmin[k];
                pmax[k] = v[k] > pmax[k] ? v[k] : pmax[k];
            }
        }
        if (boxMin[0] <= pmax[0] && boxMax[0] >= pmin[0] && boxMin[1] <= pmax[1] && boxMax[1] >= pmin[1] &&
            boxMin[2] <= pmax[2] && boxMax[2] >= pmin[2])
            visit(i);
    }
}
