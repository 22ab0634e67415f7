#pragma once
// The in-process notification centre: named notifications delivered to the observers of that
// name, in the order they were added, always on the main thread. A post from another thread is
// delivered by the main queue's next turn. Observers are added and removed on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MainQueue;

struct Notification
{
    std::string name;
    // The poster, compared by identity only.
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

class NotificationCenter
{
public:
    using ObserverId = uint64_t;
    using Observer = std::function<void(const Notification&)>;

    // The queue must outlive the centre.
    explicit NotificationCenter(MainQueue& mainQueue) : m_MainQueue(mainQueue) {}

    ObserverId AddObserver(const std::string& name, Observer observer);
    // An observer removed while a notification is being delivered does not receive it if it has
    // not yet. Unknown ids are ignored.
    void RemoveObserver(ObserverId id);

    void Post(const Notification& notification);

private:
    struct Entry
    {
        ObserverId id;
        std::string name;
        Observer observer;
    };

    void Deliver(const Notification& notification);
    const Entry* Find(ObserverId id) const;

    MainQueue& m_MainQueue;
    std::vector<Entry> m_Observers;
    ObserverId m_NextId = 1;
};
