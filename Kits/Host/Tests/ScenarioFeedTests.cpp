/*
 * Feeds events stamped by frame or by time and checks at which frame each one comes out. An event
 * is due at the first frame asked for that reaches its stamp, and events due together come in the
 * order they were added, whatever their stamps or line numbers. Taking events removes them, so
 * each comes once and the pending count falls. The tests tell events apart by their line field
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Kits/Host/ScenarioFeed.h"

namespace
{
ScenarioEvent AtFrame(int64_t frame, int line)
{
    ScenarioEvent event;
    event.frame = frame;
    event.line = line;
    return event;
}

ScenarioEvent AtTime(double time, int line)
{
    ScenarioEvent event;
    event.stampedByTime = true;
    event.time = time;
    event.line = line;
    return event;
}

// Asks for the events due at a frame, at 60 frames a second: frame 30 is 0.5 s and frame 31 about
// 0.517 s. The events leave the feed, so a second call for the same frame does not return them
// again.
std::vector<int> LinesDue(ScenarioFeed& feed, int64_t frame)
{
    std::vector<ScenarioEvent> due;
    feed.TakeDue(frame, frame / 60.0, due);
    std::vector<int> lines;
    for (const ScenarioEvent& event : due)
        lines.push_back(event.line);
    return lines;
}

TEST(ScenarioFeedTest, EachFrameGetsItsDueEventsInLineOrder)
{
    ScenarioFeed feed;
    // Frame 30 is at 0.5 s: the time-stamped line 2 falls between the frame-stamped lines 1 and 3.
    feed.Add({AtFrame(30, 1), AtTime(0.5, 2), AtFrame(30, 3), AtTime(0.51, 4), AtFrame(31, 5), AtFrame(1, 6)});
    EXPECT_EQ(6u, feed.GetPendingCount());
    EXPECT_EQ(std::vector<int>{6}, LinesDue(feed, 1));
    EXPECT_EQ(std::vector<int>{}, LinesDue(feed, 29));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), LinesDue(feed, 30));
    EXPECT_EQ((std::vector<int>{4, 5}), LinesDue(feed, 31));
    EXPECT_EQ(0u, feed.GetPendingCount());
    EXPECT_EQ(std::vector<int>{}, LinesDue(feed, 32));
}

TEST(ScenarioFeedTest, AnEventWhoseStampHasPassedComesAtTheNextFrame)
{
    ScenarioFeed feed;
    feed.Add({AtFrame(0, 1), AtTime(0.0, 2)});
    EXPECT_EQ((std::vector<int>{1, 2}), LinesDue(feed, 1));
    // Skipped frames (a frame interval above 1) do not lose events.
    feed.Add(AtFrame(5, 3));
    EXPECT_EQ(std::vector<int>{3}, LinesDue(feed, 7));
}

TEST(ScenarioFeedTest, EventsAddedLaterFollowTheFileAtTheSameFrame)
{
    ScenarioFeed feed;
    feed.Add(AtFrame(10, 7));
    feed.Add(AtFrame(10, 0));
    feed.Add(AtFrame(2, 3));
    EXPECT_EQ(std::vector<int>{3}, LinesDue(feed, 2));
    EXPECT_EQ((std::vector<int>{7, 0}), LinesDue(feed, 10));
}

TEST(ScenarioFeedTest, LinesInAnyOrderComeAtTheirFramesInLineOrder)
{
    // Lines 0..599, three a frame, both kinds of stamp, added shuffled in three batches with
    // frames taken between them.
    std::vector<ScenarioEvent> events;
    for (int line = 0; line < 600; ++line)
        events.push_back(line % 2 ? AtFrame(line / 3 + 1, line) : AtTime((line / 3 + 1) / 60.0, line));
    // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
    std::shuffle(events.begin(), events.end(), std::mt19937(7));
    std::vector<std::vector<ScenarioEvent>> batches(3);
    std::vector<size_t> addedAs(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        batches[i % 3].push_back(events[i]);
    // Numbers the events in the order the feed will get them, batch after batch, which differs
    // from their order in the shuffled list.
    size_t order = 0;
    for (const std::vector<ScenarioEvent>& batch : batches)
        for (const ScenarioEvent& event : batch)
            addedAs[event.line] = order++;
    ScenarioFeed feed;
    feed.Add(batches[0]);
    std::vector<int> seen;
    // One frame past the last stamp, 200, so nothing may be pending afterwards.
    for (int64_t frame = 1; frame <= 201; ++frame)
    {
        // Added before this frame is taken, so the batch's events stamped for frames 1 to 49 all
        // come out late, at frame 50.
        if (frame == 50)
            feed.Add(batches[1]);
        if (frame == 120)
            feed.Add(batches[2]);
        const std::vector<int> due = LinesDue(feed, frame);
        for (size_t i = 1; i < due.size(); ++i)
            EXPECT_LT(addedAs[due[i - 1]], addedAs[due[i]]) << "frame " << frame;
        for (int line : due)
        {
            const int stamp = line / 3 + 1;
            // Never early; late only for a line added after its frame had passed.
            EXPECT_LE(stamp, frame) << line;
            if (stamp < frame)
            {
                EXPECT_TRUE(frame == 50 || frame == 120) << line << " at frame " << frame;
            }
            seen.push_back(line);
        }
    }
    EXPECT_EQ(0u, feed.GetPendingCount());
    // Sorted, the lines must be exactly 0 to 599: none lost and none delivered twice.
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(600u, sorted.size());
    for (int line = 0; line < 600; ++line)
        EXPECT_EQ(line, sorted[line]);
}

TEST(ScenarioFeedTest, ThePendingEventsKeepTheirOrderOfAddition)
{
    ScenarioFeed feed;
    feed.Add({AtFrame(9, 1), AtTime(0.01, 2), AtFrame(3, 3), AtTime(1.0, 4), AtFrame(5, 5)});
    EXPECT_EQ(std::vector<int>{2}, LinesDue(feed, 1));
    feed.Add(AtFrame(2, 6));
    std::vector<int> pending;
    for (const ScenarioEvent& event : feed.GetPending())
        pending.push_back(event.line);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, 6}), pending);
    EXPECT_EQ((std::vector<int>{3, 6}), LinesDue(feed, 3));
}
}
