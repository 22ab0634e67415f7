#pragma once
// Stored pieces the animator's assets share: the table of strings by ID ("m_TOS") and the
// reservation a read makes for a blob of stored size.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

namespace animator_stored
{
struct StringEntry
{
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    uint32_t first = 0;
    std::string second;
};

struct StringTable : std::vector<StringEntry>
{
};
}  // namespace animator_stored

template <>
struct SerializeTraits<animator_stored::StringTable> : SerializeTraitsArray<animator_stored::StringTable>
{
    static const char* GetTypeString() { return "map"; }
};

namespace animator_stored
{
// Written in ascending ID order; on reading, the first entry of an ID wins.
template <class TransferFunction>
void TransferStringTable(TransferFunction& transfer, std::map<uint32_t, std::string>& table, const char* name)
{
    StringTable entries;
    if (!transfer.IsReading())
        for (const auto& entry : table)
            entries.push_back(StringEntry{entry.first, entry.second});
    transfer.Transfer(entries, name);
    if (!transfer.IsReading())
        return;
    table.clear();
    for (const StringEntry& entry : entries)
        table.emplace(entry.first, entry.second);
}

// A stored size is the blob's in-memory size; a damaged one must not reserve more than the stream
// could fill.
inline size_t BlobReservation(BinaryReadTransfer& transfer, uint32_t storedSize)
{
    return std::min<size_t>(storedSize, transfer.GetCursor().GetBytesLeft());
}
template <class TransferFunction>
size_t BlobReservation(TransferFunction&, uint32_t storedSize)
{
    return storedSize;
}
}  // namespace animator_stored
