/*
 * Checks the observers attached to an object: call order, removal during a walk, notice of
 * deletion, and the pool their entries come from. The callbacks are static functions, so they
 * reach the running test through s_Test and append to its m_Calls. An observer is identified by
 * its function together with its user data pointer. Live entry counts show whether removed entries
 * went back to the pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"

namespace
{
// senderInMap is worked out during the call, since the sender may be gone by the time the test
// looks at it.
struct Call
{
    std::string observer;
    int eventType;
    bool senderInMap;
};

class EventListTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        RegisterCoreClassTable();
        m_Object = CreateObjectFromClassId(18, 0, kMemBaseObject, kCreateObjectDefault);
        // Set before any observer can fire, because the callbacks use it without a null check.
        s_Test = this;
    }
    // Objects still observed are deleted by the base, which calls the observers once more.
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        s_Test = nullptr;
    }

    // User data is the observer's name.
    static void Record(void* userData, Object* sender, int eventType)
    {
        s_Test->m_Calls.push_back({static_cast<const char*>(userData), eventType,
                                   Object::IDToPointer(sender->GetInstanceID()) == sender});
    }
    static void RemoveSelf(void* userData, Object* sender, int eventType)
    {
        Record(userData, sender, eventType);
        // Frees the entry that is being called, so the walk can't depend on that entry after the
        // callback returns.
        sender->RemoveEvent(&RemoveSelf, userData);
    }
    // Removes the observer named by the test, wherever it is in the list.
    static void RemoveOther(void* userData, Object* sender, int eventType)
    {
        Record(userData, sender, eventType);
        sender->RemoveEvent(&Record, s_Test->m_RemovedByCallback);
    }

    std::vector<std::string> Observers() const
    {
        std::vector<std::string> names;
        for (const Call& call : m_Calls)
            names.push_back(call.observer);
        return names;
    }

    static EventListTest* s_Test;
    Object* m_Object = nullptr;
    std::vector<Call> m_Calls;
    // Separate writable arrays, because user data is a void pointer. Entries are matched by
    // address, not by the text.
    char m_A[2] = "A";
    char m_B[2] = "B";
    char m_C[2] = "C";
    void* m_RemovedByCallback = nullptr;
};
EventListTest* EventListTest::s_Test = nullptr;

TEST_F(EventListTest, MostRecentlyAddedObserverIsCalledFirst)
{
    m_Object->AddEvent(&Record, m_A);
    m_Object->AddEvent(&Record, m_B);
    m_Object->InvokeEvent(kBecameVisibleEvent);
    // A new entry goes to the front of the list, so the order of calls is the reverse of the order
    // of adding.
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Observers());
    EXPECT_EQ(kBecameVisibleEvent, m_Calls[0].eventType);
}

TEST_F(EventListTest, SamePairTwiceGivesTwoEntries)
{
    m_Object->AddEvent(&Record, m_A);
    m_Object->AddEvent(&Record, m_A);
    m_Object->InvokeEvent(kBecameInvisibleEvent);
    EXPECT_EQ(2u, m_Calls.size());
    // One removal takes out one entry, so the pair is still found until it has been removed as
    // often as it was added.
    m_Object->RemoveEvent(&Record, m_A);
    EXPECT_TRUE(m_Object->HasEvent(&Record, m_A));
    m_Object->RemoveEvent(&Record, m_A);
    EXPECT_FALSE(m_Object->HasEvent(&Record, m_A));
}

TEST_F(EventListTest, ObserverRemovingItselfDoesNotStopTheOthers)
{
    m_Object->AddEvent(&Record, m_A);
    m_Object->AddEvent(&RemoveSelf, m_B);
    m_Object->AddEvent(&Record, m_C);
    m_Object->InvokeEvent(kBecameVisibleEvent);
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Observers());
    EXPECT_FALSE(m_Object->HasEvent(&RemoveSelf, m_B));

    // The second round shows that the removal lasted and that the list is still linked from C to
    // A.
    m_Calls.clear();
    m_Object->InvokeEvent(kBecameVisibleEvent);
    EXPECT_EQ((std::vector<std::string>{"C", "A"}), Observers());
    EXPECT_EQ(2u, GetEventManager()->GetLiveEntryCount());
}

// Removing an entry the walk has not reached yet must neither call it nor break the walk.
TEST_F(EventListTest, ObserverRemovingALaterEntrySkipsItSafely)
{
    m_Object->AddEvent(&Record, m_A);
    m_Object->AddEvent(&Record, m_B);
    // Added last, so it is called first and removes B while the walk still has B and A ahead of
    // it.
    m_Object->AddEvent(&RemoveOther, m_C);
    m_RemovedByCallback = m_B;
    m_Object->InvokeEvent(kAnimatorClearEvent);
    EXPECT_EQ((std::vector<std::string>{"C", "A"}), Observers());
    EXPECT_FALSE(m_Object->HasEvent(&Record, m_B));
    EXPECT_EQ(2u, GetEventManager()->GetLiveEntryCount());
}

TEST_F(EventListTest, RemovingWithOtherUserDataRemovesNothing)
{
    m_Object->AddEvent(&Record, m_A);
    // The first attempt has the right function with other user data, the second the right user
    // data with another function. Neither is a match.
    m_Object->RemoveEvent(&Record, m_B);
    m_Object->RemoveEvent(&RemoveSelf, m_A);
    EXPECT_TRUE(m_Object->HasEvent(&Record, m_A));
    EXPECT_EQ(1u, GetEventManager()->GetLiveEntryCount());
}

TEST_F(EventListTest, DeletionTellsEveryObserverOnceWhileTheObjectIsStillInTheMap)
{
    m_Object->AddEvent(&Record, m_A);
    m_Object->AddEvent(&Record, m_B);
    // Read before the deletion, after which m_Object must not be used.
    int instanceID = m_Object->GetInstanceID();
    DeleteObject(m_Object);

    ASSERT_EQ(2u, m_Calls.size());
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Observers());
    for (const Call& call : m_Calls)
    {
        EXPECT_EQ(kWillDestroyEvent, call.eventType);
        // Observers hear of the deletion before the object leaves the ID map, so they can still
        // look it up.
        EXPECT_TRUE(call.senderInMap);
    }
    EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
    EXPECT_EQ(0u, GetEventManager()->GetLiveEntryCount());
}

TEST_F(EventListTest, PoolGrowsByOneChunkWhenFull)
{
    EventManager pool;
    std::vector<EventEntry*> entries;
    entries.push_back(pool.AllocateEntry());
    EXPECT_EQ(1u, pool.GetChunkCount());
    // The loop ends with the entry that opens the second chunk, hence the + 1 below. If an entry
    // took 32 bytes, 128 would fit and the 129th would end the loop.
    while (pool.GetChunkCount() == 1)
        entries.push_back(pool.AllocateEntry());
    // A 4096-byte chunk holds this many entries; the next one starts the second chunk.
    EXPECT_EQ(4096 / sizeof(EventEntry) + 1, entries.size());
    for (EventEntry* entry : entries)
        pool.FreeEntry(entry);
    EXPECT_EQ(0u, pool.GetLiveEntryCount());
    // Freed entries are reused and chunks are kept, so a new entry after the release leaves the
    // chunk count at 2.
    entries.assign(1, pool.AllocateEntry());
    EXPECT_EQ(2u, pool.GetChunkCount());
    pool.FreeEntry(entries[0]);
}
}  // namespace
