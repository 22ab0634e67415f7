#pragma once
// Linear tangents: every segment between two keys a straight line, so a key's in and out slopes
// are those of the segments beside it, and the first and last keys take their one segment's slope
// on their open side.

#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/CurveComponents.h"

template <class T>
void SetLinearSlopes(std::vector<KeyframeTpl<T>>& frames)
{
    for (size_t k = 0; k + 1 < frames.size(); ++k)
    {
        T slope{};
        for (int c = 0; c < CurveComponents<T>::kCount; ++c)
            CurveComponents<T>::At(slope, c) =
                (CurveComponents<T>::At(frames[k + 1].value, c) - CurveComponents<T>::At(frames[k].value, c)) /
                (frames[k + 1].time - frames[k].time);
        frames[k].outSlope = slope;
        frames[k + 1].inSlope = slope;
    }
    if (frames.size() > 1)
    {
        frames.front().inSlope = frames.front().outSlope;
        frames.back().outSlope = frames.back().inSlope;
    }
}
