// The only readers of the tile-set layout. A set is taken only when its entries fit the blob; each
// tile is copied into memory the mesh owns before it is added.

#include <cstring>

#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
// One entry as read from the blob: a 4-byte reference, a 4-byte size, then the tile's bytes. data
// points into the caller's blob and is valid only as long as that is.
struct SetEntry
{
    NavTileRef ref;
    int32_t size;
    const uint8_t* data;
};

// Copies the header out rather than casting the pointer, so the blob needs no alignment. The size
// is tested first, because magic, version and count can only be read if the whole header is there.
NavStatus CheckSetHeader(const uint8_t* data, int32_t size, NavMeshSetHeader& header)
{
    if (!data || size < int32_t(sizeof(NavMeshSetHeader)))
        return kNavFailure | kNavInvalidParam;
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != kNavMeshSetMagic)
        return kNavFailure | kNavWrongMagic;
    if (header.version != kNavMeshSetVersion)
        return kNavFailure | kNavWrongVersion;
    if (header.tileCount < 0)
        return kNavFailure | kNavInvalidParam;
    return kNavSuccess;
}

// Walks the entries from the first; false when one does not fit the blob.
template <class Visit>
bool WalkEntries(const uint8_t* data, int32_t size, int32_t count, Visit visit)
{
    // 64-bit, so that adding a size near the int32_t limit cannot overflow and slip past the
    // bounds tests.
    int64_t offset = sizeof(NavMeshSetHeader);
    for (int32_t i = 0; i < count; ++i)
    {
        if (offset + 8 > size)
            return false;
        SetEntry entry;
        std::memcpy(&entry.ref, data + offset, 4);
        std::memcpy(&entry.size, data + offset + 4, 4);
        // The size is checked before the visitor sees the entry. At offset 100, a size of 50 needs
        // a blob of at least 158 bytes.
        if (entry.size < 0 || offset + 8 + entry.size > size)
            return false;
        entry.data = data + offset + 8;
        // A visitor that stops early is not a layout error, so the result is still true; it
        // reports its own failure by other means.
        if (!visit(i, entry))
            return true;
        offset += 8 + int64_t(entry.size);
    }
    return true;
}
}

// Walks the set twice: once only to check that all entries fit, then to add them. A malformed set
// is therefore refused while the present mesh is still untouched.
NavStatus TiledNavMesh::LoadTileSet(const uint8_t* data, int32_t size)
{
    NavMeshSetHeader header;
    const NavStatus status = CheckSetHeader(data, size, header);
    if (NavStatusFailed(status))
        return status;
    if (!WalkEntries(data, size, header.tileCount, [](int, const SetEntry&) { return true; }))
        return kNavFailure | kNavInvalidParam;
    // An empty set is valid and empties the mesh without a call to Init.
    if (header.tileCount == 0)
    {
        FreeSlotData();
        return kNavSuccess;
    }
    const NavStatus init = Init(header.params, header.tileCount);
    if (NavStatusFailed(init))
        return init;
    NavStatus result = kNavSuccess;
    WalkEntries(data, size, header.tileCount, [&](int, const SetEntry& entry) {
        // Such an entry stands for a slot without a tile and is skipped, not treated as an error.
        if (entry.ref == 0 || entry.size == 0)
            return true;
        uint8_t* copy = static_cast<uint8_t*>(NavMemAlloc(size_t(entry.size)));
        if (!copy)
        {
            result = kNavFailure | kNavOutOfMemory;
            return false;
        }
        std::memcpy(copy, entry.data, size_t(entry.size));
        // Once added, the copy belongs to the mesh, which frees it because of kNavTileFreeData.
        // After a failure it is still ours and is freed below. Tiles added before the failure
        // stay.
        const NavStatus added = AddTile(copy, entry.size, kNavTileFreeData, entry.ref, nullptr);
        if (NavStatusFailed(added))
        {
            NavMemFree(copy);
            result = added;
            return false;
        }
        return true;
    });
    return result;
}

NavStatus TiledNavMesh::RestoreTileFromSet(const uint8_t* data, int32_t size, int index)
{
    NavMeshSetHeader header;
    const NavStatus status = CheckSetHeader(data, size, header);
    if (NavStatusFailed(status))
        return status;
    // The index counts entries in the set and slots in the mesh alike, so it must be valid for
    // both.
    if (index < 0 || index >= header.tileCount || index >= m_SlotCount)
        return kNavFailure;
    SetEntry found = {0, 0, nullptr};
    // Walks only as far as the wanted entry, so damage in later entries does not prevent the
    // restore.
    if (!WalkEntries(data, size, index + 1, [&](int i, const SetEntry& entry) {
            if (i == index)
                found = entry;
            return true;
        }))
        return kNavFailure | kNavInvalidParam;
    // The old tile goes before the entry is known to hold one, so an empty entry leaves the slot
    // empty and still returns failure.
    if (m_Slots[index].header)
        RemoveTile(GetTileRef(&m_Slots[index]), nullptr, nullptr);
    if (found.ref == 0 || found.size == 0)
        return kNavFailure;
    uint8_t* copy = static_cast<uint8_t*>(NavMemAlloc(size_t(found.size)));
    if (!copy)
        return kNavFailure | kNavOutOfMemory;
    std::memcpy(copy, found.data, size_t(found.size));
    const NavStatus added = AddTile(copy, found.size, kNavTileFreeData, 0, nullptr);
    if (NavStatusFailed(added))
        NavMemFree(copy);
    return added;
}
