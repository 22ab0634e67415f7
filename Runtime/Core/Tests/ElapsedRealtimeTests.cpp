/*
 * Checks that an elapsed-time clock counts from the first reading of an installed source, and that
 * with a null source its own clock starts at zero or later and does not run backwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/ElapsedRealtime.h"

namespace
{
double s_SourceSeconds = 0.0;
double ReadSource()
{
    return s_SourceSeconds;
}

class ElapsedRealtimeTest : public testing::Test
{
protected:
    // Puts the clock's own source back, so a later test does not read the frozen s_SourceSeconds.
    void TearDown() override { SetElapsedRealtimeSource(nullptr); }
};

TEST_F(ElapsedRealtimeTest, AnInstalledSourceCountsFromItsFirstReading)
{
    s_SourceSeconds = 1000.0;
    SetElapsedRealtimeSource(&ReadSource);
    EXPECT_EQ(0.0, GetElapsedRealtime());
    s_SourceSeconds = 1002.5;
    EXPECT_EQ(2.5, GetElapsedRealtime());
}

TEST_F(ElapsedRealtimeTest, TheMonotonicClockNeverGoesBack)
{
    SetElapsedRealtimeSource(nullptr);
    const double first = GetElapsedRealtime();
    const double second = GetElapsedRealtime();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
}
}  // namespace
