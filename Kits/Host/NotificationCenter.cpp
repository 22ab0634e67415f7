#include "Kits/Host/NotificationCenter.h"

#include <algorithm>

#include "Kits/Host/MainQueue.h"

NotificationCenter::ObserverId NotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    const ObserverId id = m_NextId++;
    m_Observers.push_back({id, name, std::move(observer)});
    return id;
}

void NotificationCenter::RemoveObserver(ObserverId id)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [id](const Entry& entry) { return entry.id == id; }),
                      m_Observers.end());
}

const NotificationCenter::Entry* NotificationCenter::Find(ObserverId id) const
{
    for (const Entry& entry : m_Observers)
    {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

void NotificationCenter::Post(const Notification& notification)
{
    if (m_MainQueue.IsMainThread())
        Deliver(notification);
    else
        m_MainQueue.Post([this, notification] { Deliver(notification); });
}

void NotificationCenter::Deliver(const Notification& notification)
{
    // Observers may add or remove observers while being called: walk a list of ids taken now and
    // look each up again before calling it.
    std::vector<ObserverId> ids;
    for (const Entry& entry : m_Observers)
    {
        if (entry.name == notification.name)
            ids.push_back(entry.id);
    }
    for (ObserverId id : ids)
    {
        const Entry* entry = Find(id);
        if (!entry)
            continue;
        // A copy, since the observer may remove itself and free the stored one.
        Observer observer = entry->observer;
        observer(notification);
    }
}
