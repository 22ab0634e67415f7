#pragma once
// Hands each frame the scenario events that are due by then. Events stamped with a frame are due
// at the first frame whose number is at least the stamp, events stamped with a time at the first
// frame whose time is at least the stamp; a frame gets its due events in the order they were
// added (the scenario's line order), whichever kind of stamp they carry.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

class ScenarioFeed
{
public:
    void Add(const ScenarioEvent& event);
    void Add(const std::vector<ScenarioEvent>& events);

    // Appends to `due` the events due at this frame, removing them from the feed.
    void TakeDue(int64_t frame, double time, std::vector<ScenarioEvent>& due);

    size_t GetPendingCount() const { return m_ByFrame.size() + m_ByTime.size(); }
    // The events not yet due, in the order they were added.
    std::vector<ScenarioEvent> GetPending() const;

private:
    struct Entry
    {
        uint64_t order;
        ScenarioEvent event;
    };
    // Each queue is kept sorted by its stamp (ties in order of addition), so a frame only looks
    // at the events it takes.
    static void Insert(std::deque<Entry>& queue, Entry entry, bool byTime);

    std::deque<Entry> m_ByFrame;
    std::deque<Entry> m_ByTime;
    uint64_t m_NextOrder = 0;
};
