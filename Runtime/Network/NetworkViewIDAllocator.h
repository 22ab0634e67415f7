#pragma once
// Hands out allocated view IDs from batches the server assigns: batch b holds the IDs from
// b x batch size to b x batch size + batch size - 1, and ID 0 is never handed out. The server
// records which player owns each batch; a client records only the batches it was given. Main
// thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

class NetworkViewIDAllocator
{
public:
    static constexpr uint32_t kDefaultBatchSize = 50;
    static constexpr uint32_t kDefaultMinimumAvailable = 100;

    NetworkViewIDAllocator() { Clear(kDefaultBatchSize, kDefaultMinimumAvailable, 0, -1); }

    void Clear(uint32_t batchSize, uint32_t minimumAvailable, int serverPlayerID, int clientPlayerID);

    // Server: the new batch's index.
    uint32_t AllocateBatch(int owner);
    void FeedAvailableBatchOnServer(uint32_t batch);
    void FeedAvailableBatchOnClient(uint32_t batch);
    // The zero ID when nothing is free or the next ID would not fit the wire.
    NetworkViewID AllocateViewID();

    // The owner of an ID as this peer knows it: on a client other clients' IDs read as the server's;
    // on the server an ID of no batch gives -1.
    int FindOwner(const NetworkViewID& id) const;
    // How many batches reach the minimum, counting those requested and not yet received.
    int ShouldRequestMoreBatches() const;

    void AddRequestedBatches(int count) { m_RequestedBatches += count; }
    void ReceivedRequestedBatch() { --m_RequestedBatches; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    uint32_t GetBatchSize() const { return m_BatchSize; }
    void SetMinimumAvailable(uint32_t minimum) { m_MinimumAvailable = minimum; }
    // Server: the batches a player owns.
    int CountBatchesOwnedBy(int player) const;

private:
    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    // (first ID, count), oldest range first.
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    uint32_t m_BatchSize = kDefaultBatchSize;
    uint32_t m_MinimumAvailable = kDefaultMinimumAvailable;
    int m_RequestedBatches = 0;
    int m_ClientPlayerID = -1;
    int m_ServerPlayerID = 0;
};
