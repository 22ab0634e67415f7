/*
 * Checks that observers registered by name are called in the order they were added, that they may
 * be added or removed in the middle of a delivery, and that a post from another thread waits in
 * the main queue. The fixture's observers append to one shared list, so the order of its entries
 * is the order of delivery. The test thread stands for the main thread: its own posts are
 * delivered before Post returns, while those of another thread wait until it runs the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/MainQueue.h"
#include "Kits/Host/NotificationCenter.h"

namespace
{
class NotificationCenterTest : public testing::Test
{
protected:
    NotificationCenter::ObserverId Observe(const std::string& name, const std::string& tag)
    {
        return m_Center.AddObserver(name, [this, tag](const Notification& n) { m_Heard.push_back(tag + ":" + n.name); });
    }

    // Declared before m_Center, whose initializer takes it: members are built in the order of
    // declaration and destroyed in reverse.
    MainQueue m_Queue;
    NotificationCenter m_Center{m_Queue};
    std::vector<std::string> m_Heard;
};

TEST_F(NotificationCenterTest, ObserversOfTheNameHearItInTheOrderTheyWereAdded)
{
    Observe("kOrvunViewDidRotate", "a");
    Observe("kOrvunViewWillRotate", "b");
    Observe("kOrvunViewDidRotate", "c");
    int poster = 0;
    const void* seenObject = nullptr;
    std::string seenUrl;
    m_Center.AddObserver("kOrvunOnOpenURL", [&](const Notification& n) {
        seenObject = n.object;
        seenUrl = n.userInfo.at("url");
    });

    m_Center.Post({"kOrvunViewDidRotate", &poster, {}});
    EXPECT_EQ((std::vector<std::string>{"a:kOrvunViewDidRotate", "c:kOrvunViewDidRotate"}), m_Heard);
    m_Center.Post({"kOrvunOnOpenURL", &poster, {{"url", "orvun://open"}}});
    EXPECT_EQ(&poster, seenObject);
    EXPECT_EQ("orvun://open", seenUrl);
    m_Center.Post({"nobody listens", nullptr, {}});
    EXPECT_EQ(2u, m_Heard.size());
}

TEST_F(NotificationCenterTest, RemovedObserversHearNothingEvenDuringADelivery)
{
    const NotificationCenter::ObserverId gone = Observe("n", "gone");
    m_Center.RemoveObserver(gone);
    // No observer here was given this id; removing it has to change nothing for the others.
    m_Center.RemoveObserver(12345);

    // The observer captures both ids by reference, since they get their values after it is built
    // but before the first Post runs it.
    NotificationCenter::ObserverId later = 0;
    NotificationCenter::ObserverId self = 0;
    self = m_Center.AddObserver("n", [&](const Notification&) {
        m_Heard.push_back("self");
        m_Center.RemoveObserver(self);
        m_Center.RemoveObserver(later);
        // Added now, it hears the next notification, not this one.
        Observe("n", "new");
    });
    later = Observe("n", "later");

    m_Center.Post({"n", nullptr, {}});
    // "later" was still registered when this delivery began, yet it stays silent because "self"
    // removed it before its turn.
    EXPECT_EQ(std::vector<std::string>{"self"}, m_Heard);
    m_Center.Post({"n", nullptr, {}});
    EXPECT_EQ((std::vector<std::string>{"self", "new:n"}), m_Heard);
}

TEST_F(NotificationCenterTest, APostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    std::thread::id heardOn;
    m_Center.AddObserver("ping", [&](const Notification&) { heardOn = std::this_thread::get_id(); });
    std::thread other([&] { m_Center.Post({"ping", nullptr, {}}); });
    other.join();
    // The post has returned by now, and an id that names no thread shows that the observer has not
    // run.
    EXPECT_EQ(std::thread::id(), heardOn);
    ASSERT_TRUE(m_Queue.RunPending());
    EXPECT_EQ(std::this_thread::get_id(), heardOn);
}
}
