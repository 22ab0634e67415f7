#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"

namespace
{
// Counts its deletions.
class Shared : public ThreadSharedObject
{
public:
    explicit Shared(std::atomic<int>& deletions) : m_Deletions(deletions) {}

protected:
    ~Shared() override { ++m_Deletions; }

private:
    std::atomic<int>& m_Deletions;
};

TEST(ThreadSharedObjectTest, TheLastReleaseOnAnyThreadDeletesOnce)
{
    constexpr int kOwners = 8;
    std::atomic<int> deletions{0};
    Shared* shared = new Shared(deletions);
    EXPECT_EQ(1, shared->GetRefCount()) << "the creator's reference";
    for (int i = 1; i < kOwners; ++i)
        shared->AddRef();
    EXPECT_EQ(kOwners, shared->GetRefCount());

    std::vector<std::thread> owners;
    for (int i = 0; i < kOwners; ++i)
        owners.emplace_back([shared] { shared->Release(); });
    for (std::thread& owner : owners)
        owner.join();
    EXPECT_EQ(1, deletions.load());
}
}  // namespace
