#include "Classes/DisplayLink.h"

#include "Kits/Host/FrameClock.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
constexpr double kRefreshRate = 60.0;
constexpr int kDefaultTargetFrameRate = 30;
constexpr int kMaximumTargetFrameRate = 60;

FrameClock* s_Link = nullptr;

int IntervalFor(double fps)
{
    const int interval = static_cast<int>(kRefreshRate / fps);
    return interval < 1 ? 1 : interval;
}

int ClampForDisplayLink(int rate)
{
    if (rate <= 0)
        return kDefaultTargetFrameRate;
    return rate > kMaximumTargetFrameRate ? kMaximumTargetFrameRate : rate;
}
}  // namespace

int GetTargetFrameRateForDisplayLink()
{
    return ClampForDisplayLink(GetTargetFrameRate());
}

int GetStartupFrameInterval(int targetFrameRate)
{
    return IntervalFor(ClampForDisplayLink(targetFrameRate));
}

int GetFrameIntervalForRate(int fps)
{
    return IntervalFor(fps >= 1 ? static_cast<double>(fps) : kRefreshRate);
}

void CreateDisplayLink(FrameClock& clock, int frameInterval)
{
    if (s_Link)
        return;
    s_Link = &clock;
    s_Link->SetFrameInterval(frameInterval);
}

void DestroyDisplayLink()
{
    s_Link = nullptr;
}

bool HasDisplayLink()
{
    return s_Link != nullptr;
}

void SetDisplayLinkFrameRate(int fps)
{
    if (s_Link)
        s_Link->SetFrameInterval(GetFrameIntervalForRate(fps));
}
