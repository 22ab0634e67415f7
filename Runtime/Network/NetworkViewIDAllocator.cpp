/*
 * Keeps the free allocated IDs as ranges and answers who owns an ID. A batch index from
 * AllocateBatch becomes a range through one of the two feed methods, and AllocateViewID takes IDs
 * from the oldest range.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

// The batch size must be at least 2: the owner lookup divides by it, and batch 0 gives up its
// first ID, so a size of 1 would leave an empty range.
void NetworkViewIDAllocator::Clear(uint32_t batchSize, uint32_t minimumAvailable, int serverPlayerID, int clientPlayerID)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayerID = serverPlayerID;
    m_ClientPlayerID = clientPlayerID;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_FreeRanges.clear();
    m_RequestedBatches = 0;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int owner)
{
    m_BatchOwners.push_back(owner);
    return uint32_t(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::FeedAvailableBatchOnServer(uint32_t batch)
{
    // ID 0 means unassigned, so with a batch size of 50 batch 0 yields the 49 IDs from 1 to 49.
    if (batch == 0)
        m_FreeRanges.emplace_back(1, m_BatchSize - 1);
    else
        m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
}

void NetworkViewIDAllocator::FeedAvailableBatchOnClient(uint32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    if (m_FreeRanges.empty())
        return NetworkViewID();
    std::pair<uint32_t, uint32_t>& range = m_FreeRanges.front();
    const NetworkViewID id(0, range.first, NetworkViewID::kAllocated);
    if (!id.IsPackable())
        return NetworkViewID();
    ++range.first;
    // Used-up ranges leave at once, so the front range has an ID to give.
    if (--range.second == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayerID;
    const uint32_t batch = id.GetIndex() / m_BatchSize;
    // Without received batches the owner table decides: with a size of 50, ID 120 lies in batch 2.
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool mine = std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end();
    return mine ? m_ClientPlayerID : m_ServerPlayerID;
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    int64_t available = int64_t(m_BatchSize) * m_RequestedBatches;
    for (const std::pair<uint32_t, uint32_t>& range : m_FreeRanges)
        available += range.second;
    if (available >= int64_t(m_MinimumAvailable))
        return 0;
    // Rounds up: with a minimum of 100, a size of 50 and 49 available, (100 - 49 - 1) / 50 + 1
    // gives 2 batches.
    return int((int64_t(m_MinimumAvailable) - available - 1) / int64_t(m_BatchSize) + 1);
}

int NetworkViewIDAllocator::CountBatchesOwnedBy(int player) const
{
    return int(std::count(m_BatchOwners.begin(), m_BatchOwners.end(), player));
}
