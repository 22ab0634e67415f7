/*
 * Builds, converts and compares rational times; a timescale of zero or less leaves the valid flag
 * unset, and such a time reads as 0 seconds.
 */
#include "Kits/Host/MediaTime.h"

#include <cmath>
#include <limits>

MediaTime MediaTimeMake(int64_t value, int32_t timescale)
{
    MediaTime time;
    time.value = value;
    time.timescale = timescale;
    time.flags = timescale > 0 ? MediaTime::kValid : 0;
    return time;
}

MediaTime MediaTimeWithSeconds(double seconds, int32_t timescale)
{
    // Truncation goes toward zero: at timescale 1, 1.9 seconds give 1 tick and -1.9 give -1.
    const double ticks = std::trunc(seconds * timescale);
    // Not a number or out of range: no time.
    if (!(std::fabs(ticks) < static_cast<double>(std::numeric_limits<int64_t>::max())))
        return MediaTime();
    return MediaTimeMake(static_cast<int64_t>(ticks), timescale);
}

double MediaTimeSeconds(const MediaTime& time)
{
    return time.IsValid() ? static_cast<double>(time.value) / time.timescale : 0.0;
}

int MediaTimeCompare(const MediaTime& a, const MediaTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return (a.IsValid() ? 1 : 0) - (b.IsValid() ? 1 : 0);
    // Cross-multiplied in 128 bits, so no tick is lost between timescales.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    // For 1/2 against 2/3 the products are 1 * 3 = 3 and 2 * 2 = 4, so the result is -1.
    return left < right ? -1 : (left > right ? 1 : 0);
}
