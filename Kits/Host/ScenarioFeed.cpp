#include "Kits/Host/ScenarioFeed.h"

#include <algorithm>

void ScenarioFeed::Insert(std::deque<Entry>& queue, Entry entry, bool byTime)
{
    auto before = [byTime](const ScenarioEvent& event, const Entry& queued) {
        return byTime ? event.time < queued.event.time : event.frame < queued.event.frame;
    };
    // Scenarios are mostly in stamp order, so the usual case appends.
    auto position = std::upper_bound(queue.begin(), queue.end(), entry.event, before);
    queue.insert(position, std::move(entry));
}

void ScenarioFeed::Add(const ScenarioEvent& event)
{
    Entry entry{m_NextOrder++, event};
    Insert(event.stampedByTime ? m_ByTime : m_ByFrame, std::move(entry), event.stampedByTime);
}

void ScenarioFeed::Add(const std::vector<ScenarioEvent>& events)
{
    for (const ScenarioEvent& event : events)
        Add(event);
}

void ScenarioFeed::TakeDue(int64_t frame, double time, std::vector<ScenarioEvent>& due)
{
    std::vector<Entry> taken;
    while (!m_ByFrame.empty() && m_ByFrame.front().event.frame <= frame)
    {
        taken.push_back(std::move(m_ByFrame.front()));
        m_ByFrame.pop_front();
    }
    while (!m_ByTime.empty() && m_ByTime.front().event.time <= time)
    {
        taken.push_back(std::move(m_ByTime.front()));
        m_ByTime.pop_front();
    }
    std::sort(taken.begin(), taken.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (Entry& entry : taken)
        due.push_back(std::move(entry.event));
}

std::vector<ScenarioEvent> ScenarioFeed::GetPending() const
{
    std::vector<const Entry*> entries;
    for (const std::deque<Entry>* queue : {&m_ByFrame, &m_ByTime})
        for (const Entry& entry : *queue)
            entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<ScenarioEvent> pending;
    for (const Entry* entry : entries)
        pending.push_back(entry->event);
    return pending;
}
