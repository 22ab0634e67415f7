#pragma once
// The platform's media times: a rational number of seconds (value / timescale) with flags and an
// epoch. A time made from seconds keeps the whole ticks of its timescale: fractions of a tick are
// cut off, so a timescale of 1 keeps whole seconds only. The zero record is not valid.

#include <cstdint>

struct MediaTime
{
    static constexpr uint32_t kValid = 1;

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    bool IsValid() const { return (flags & kValid) != 0 && timescale > 0; }
};

// The ticks of the timescales the player uses: microseconds for frame and clock times.
constexpr int32_t kMediaTimescale = 1000000;

MediaTime MediaTimeMake(int64_t value, int32_t timescale);
MediaTime MediaTimeWithSeconds(double seconds, int32_t timescale);
// 0 for a time that is not valid.
double MediaTimeSeconds(const MediaTime& time);
// Below zero when a is earlier than b, zero when equal, above zero when later; an invalid time
// comes before every valid one.
int MediaTimeCompare(const MediaTime& a, const MediaTime& b);
