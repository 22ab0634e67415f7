// The crowd's queue of sliced path searches on a grid tile of unit cells.

#include <gtest/gtest.h>

#include <vector>

#include "NavMeshBuilders.h"
#include "Runtime/Navigation/Core/PathRequestQueue.h"

namespace
{
// Drives the queue as its owner would: Request returns an id, Update spends a shared budget of
// search steps, and GetPathResult hands over the path and gives the slot back. Ids count up from
// 1, and 0 means that the request was refused. A status of 0 means that the request is waiting and
// its search has not begun. The mesh must exist before the queue is set up, and m_Base turns grid
// cells into references for both requests and expected paths.
class PathRequestQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Mesh = LoadTiles(MakeTileParams(10), {MakeGridTile(m_Spec)});
        ASSERT_TRUE(m_Mesh);
        m_Base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
        ASSERT_TRUE(m_Queue.Init(256, 4096, m_Mesh));
    }

    void TearDown() override { DestroyTiledNavMesh(m_Mesh); }

    // A search from cell (0, 0) to cell (i, j).
    int RequestTo(int i, int j)
    {
        const float start[3] = {0.5f, 0, 0.5f}, end[3] = {i + 0.5f, 0, j + 0.5f};
        return m_Queue.Request(Cell(0, 0), Cell(i, j), start, end, &m_Filter);
    }

    NavPolyRef Cell(int i, int j) const { return m_Base | NavPolyRef(GridCellPoly(m_Spec, i, j)); }

    // Collecting a result frees its slot, so a second call for the same id fails. The count starts
    // at -1, so one left unwritten gives an empty path, not 256 zero references.
    std::vector<NavPolyRef> Result(int id, NavStatus expected = kNavSuccess, uint32_t* stamp = nullptr)
    {
        std::vector<NavPolyRef> path(256);
        int count = -1;
        uint32_t resultStamp = 0;
        EXPECT_EQ(expected, m_Queue.GetPathResult(id, path.data(), &count, &resultStamp, 256));
        if (stamp)
            *stamp = resultStamp;
        path.resize(size_t(count < 0 ? 0 : count));
        return path;
    }

    GridTileLayout m_Spec;
    TiledNavMesh* m_Mesh = nullptr;
    NavPolyRef m_Base = 0;
    NavAreaFilter m_Filter;
    PathRequestQueue m_Queue;
};

TEST_F(PathRequestQueueTest, EightRequestsTakeTheSlotsAndANinthWaitsForOneToFree)
{
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(RequestTo(i + 1, 0));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), ids);
    EXPECT_EQ(0, RequestTo(9, 9));
    EXPECT_EQ(0u, m_Queue.GetRequestStatus(ids[0]));
    m_Queue.Update(1000);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kNavSuccess, m_Queue.GetRequestStatus(ids[size_t(i)])) << i;
    // Finished searches keep their slots until they are collected, so the queue is still full.
    EXPECT_EQ(0, RequestTo(9, 9));

    const std::vector<NavPolyRef> path = Result(ids[2]);
    EXPECT_EQ((std::vector<NavPolyRef>{Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0)}), path);
    EXPECT_EQ(kNavFailure, m_Queue.GetRequestStatus(ids[2]));
    Result(ids[2], kNavFailure);
    // The id is 9 because the two refused requests used up none.
    EXPECT_EQ(9, RequestTo(9, 9));
    EXPECT_EQ(kNavFailure, m_Queue.GetRequestStatus(0));
}

TEST_F(PathRequestQueueTest, AResultNotCollectedInThreeUpdatesIsDroppedAndItsSlotReused)
{
    const int id = RequestTo(3, 3);
    m_Queue.Update(1000);
    m_Queue.Update(1000);
    m_Queue.Update(1000);
    EXPECT_EQ(kNavSuccess, m_Queue.GetRequestStatus(id));
    // The first update finishes the search and the next two leave its result in place. This fourth
    // one drops it.
    m_Queue.Update(1000);
    EXPECT_EQ(kNavFailure, m_Queue.GetRequestStatus(id));
    Result(id, kNavFailure);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(0, RequestTo(1, i));
}

TEST_F(PathRequestQueueTest, TheBudgetIsSharedAndAnUnfinishedSearchResumesFirst)
{
    const int far = RequestTo(9, 9);
    const int near = RequestTo(1, 0);
    // Five steps are too few to reach cell (9, 9), so the first search uses up the whole budget
    // and the second is not begun.
    m_Queue.Update(5);
    EXPECT_TRUE(NavStatusInProgress(m_Queue.GetRequestStatus(far)));
    EXPECT_EQ(0u, m_Queue.GetRequestStatus(near));
    int updates = 1;
    while (NavStatusInProgress(m_Queue.GetRequestStatus(far)) && updates < 100)
    {
        m_Queue.Update(5);
        ++updates;
    }
    // More than two updates prove that the search was carried over several times. The limit of 100
    // above keeps a search that never ends from hanging the test.
    EXPECT_GT(updates, 2);
    EXPECT_EQ(kNavSuccess, m_Queue.GetRequestStatus(far));
    EXPECT_EQ(Cell(9, 9), Result(far).back());
    m_Queue.Update(1000);
    EXPECT_EQ((std::vector<NavPolyRef>{Cell(0, 0), Cell(1, 0)}), Result(near));
}

TEST_F(PathRequestQueueTest, InvalidatingAnUnfinishedSearchMakesItsResultStale)
{
    const int running = RequestTo(9, 9);
    m_Queue.Update(5);
    // Invalidating does not stop the search: the full path still arrives, but with stamp 0 in
    // place of the mesh's change stamp.
    m_Queue.InvalidateStamp(running);
    while (NavStatusInProgress(m_Queue.GetRequestStatus(running)))
        m_Queue.Update(5);
    uint32_t stamp = 1;
    EXPECT_EQ(Cell(9, 9), Result(running, kNavSuccess, &stamp).back());
    EXPECT_EQ(0u, stamp);

    // One queued behind a running search still copied the old filter, so it is stale too.
    const int first = RequestTo(9, 9), queued = RequestTo(2, 2);
    m_Queue.Update(5);
    ASSERT_EQ(0u, m_Queue.GetRequestStatus(queued));
    m_Queue.InvalidateStamp(queued);
    m_Queue.Update(1000);
    Result(first, kNavSuccess, &stamp);
    EXPECT_EQ(m_Mesh->GetChangeStamp(), stamp);
    Result(queued, kNavSuccess, &stamp);
    EXPECT_EQ(0u, stamp);

    const int finished = RequestTo(2, 2);
    m_Queue.Update(1000);
    // A search already finished when it is invalidated keeps its stamp.
    m_Queue.InvalidateStamp(finished);
    Result(finished, kNavSuccess, &stamp);
    EXPECT_EQ(m_Mesh->GetChangeStamp(), stamp);
}
}  // namespace
