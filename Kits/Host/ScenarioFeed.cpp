/*
 * Keeps waiting events in two queues, one per kind of stamp, and uses one order number shared by
 * both to merge them again. Add just appends and marks its queue unsorted; TakeDue sorts where
 * needed, then moves `next` past the due entries. GetPending reads the same queues without
 * changing them.
 */
#include "Kits/Host/ScenarioFeed.h"

#include <algorithm>

void ScenarioFeed::Queue::Sort(bool byTime)
{
    if (sorted)
        return;
    // Taken entries are dropped first, so a long run of takes and additions stays small.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(next));
    // `next` counted the entries just erased, so it has to restart with them gone.
    next = 0;
    std::sort(entries.begin(), entries.end(), [byTime](const Entry& a, const Entry& b) {
        if (byTime ? a.event.time != b.event.time : a.event.frame != b.event.frame)
            return byTime ? a.event.time < b.event.time : a.event.frame < b.event.frame;
        // std::sort does not keep equal elements in their places, so events with the same stamp
        // need this tie-break.
        return a.order < b.order;
    });
    sorted = true;
}

void ScenarioFeed::Add(const ScenarioEvent& event)
{
    Queue& queue = event.stampedByTime ? m_ByTime : m_ByFrame;
    queue.entries.push_back({m_NextOrder++, event});
    queue.sorted = false;
}

void ScenarioFeed::Add(const std::vector<ScenarioEvent>& events)
{
    for (const ScenarioEvent& event : events)
        Add(event);
}

void ScenarioFeed::TakeDue(int64_t frame, double time, std::vector<ScenarioEvent>& due)
{
    m_ByFrame.Sort(false);
    m_ByTime.Sort(true);
    std::vector<Entry> taken;
    for (; m_ByFrame.next < m_ByFrame.entries.size() && m_ByFrame.entries[m_ByFrame.next].event.frame <= frame; ++m_ByFrame.next)
        taken.push_back(std::move(m_ByFrame.entries[m_ByFrame.next]));
    for (; m_ByTime.next < m_ByTime.entries.size() && m_ByTime.entries[m_ByTime.next].event.time <= time; ++m_ByTime.next)
        taken.push_back(std::move(m_ByTime.entries[m_ByTime.next]));
    // Frame-stamped entries were collected first. If a time event was added before a frame event
    // and both are due now, this puts the time event back in front.
    std::sort(taken.begin(), taken.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (Entry& entry : taken)
        due.push_back(std::move(entry.event));
}

std::vector<ScenarioEvent> ScenarioFeed::GetPending() const
{
    std::vector<const Entry*> entries;
    for (const Queue* queue : {&m_ByFrame, &m_ByTime})
        for (size_t i = queue->next; i < queue->entries.size(); ++i)
            entries.push_back(&queue->entries[i]);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<ScenarioEvent> pending;
    for (const Entry* entry : entries)
        pending.push_back(entry->event);
    return pending;
}
