#pragma once
// Linear tangents: every segment between two keys a straight line, so a key's in and out slopes
// are those of the segments beside it, and the first and last keys take their one segment's slope
// on their open side.

#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

// width: the floats in a key's value (1 for a float, 3 for a vector, 4 for a quaternion).
template <class T>
void SetLinearSlopes(std::vector<KeyframeTpl<T>>& frames, int width)
{
    for (size_t k = 0; k + 1 < frames.size(); ++k)
    {
        T slope{};
        const float* from = reinterpret_cast<const float*>(&frames[k].value);
        const float* to = reinterpret_cast<const float*>(&frames[k + 1].value);
        float* result = reinterpret_cast<float*>(&slope);
        for (int c = 0; c < width; ++c)
            result[c] = (to[c] - from[c]) / (frames[k + 1].time - frames[k].time);
        frames[k].outSlope = slope;
        frames[k + 1].inSlope = slope;
    }
    if (frames.size() > 1)
    {
        frames.front().inSlope = frames.front().outSlope;
        frames.back().outSlope = frames.back().inSlope;
    }
}
