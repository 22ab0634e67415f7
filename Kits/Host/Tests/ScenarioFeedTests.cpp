#include <gtest/gtest.h>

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
}
