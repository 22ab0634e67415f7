#pragma once
// Hands each frame the scenario events that are due by then. Events stamped with a frame are due
// at the first frame whose number is at least the stamp, events stamped with a time at the first
// frame whose time is at least the stamp; a frame gets its due events in the order they were
// added (the scenario's line order), whichever kind of stamp they carry. Events may be added in
// any order of their stamps: a feed of n events costs O(n log n).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

class ScenarioFeed
{
public:
    void Add(const ScenarioEvent& event);
    void Add(const std::vector<ScenarioEvent>& events);

    // Appends to `due` the events due at this frame, removing them from the feed.
    void TakeDue(int64_t frame, double time, std::vector<ScenarioEvent>& due);

    size_t GetPendingCount() const { return m_ByFrame.Pending() + m_ByTime.Pending(); }
    // The events not yet due, in the order they were added.
    std::vector<ScenarioEvent> GetPending() const;

private:
    struct Entry
    {
        uint64_t order;
        ScenarioEvent event;
    };
    // The events of one kind of stamp from `next` on, sorted by stamp (ties in order of
    // addition) before each take that follows an addition, so a frame only looks at the events
    // it takes.
    struct Queue
    {
        std::vector<Entry> entries;
        size_t next = 0;
        bool sorted = true;

        size_t Pending() const { return entries.size() - next; }
        void Sort(bool byTime);
    };

    Queue m_ByFrame;
    Queue m_ByTime;
    uint64_t m_NextOrder = 0;
};
