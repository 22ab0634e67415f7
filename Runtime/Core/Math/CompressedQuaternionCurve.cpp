/*
 * Packs a rotation curve into bit-packed vectors and rebuilds it. Compress turns key times into
 * whole ticks and stores the differences between them; Decompress adds these up again. The number
 * of stored slope floats is the only sign of whether out-slopes were stored, so both methods must
 * agree on it.
 */
#include "Runtime/Core/Math/CompressedQuaternionCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr float kTicksPerSecond = 100.0f;

// Truncates to whole ticks: 0.259 s after the origin is tick 25. The negated test also sends NaN
// to 0, and the upper bound keeps the cast within 32 bits.
uint32_t Tick(float time, float origin)
{
    const float ticks = (time - origin) * kTicksPerSecond;
    if (!(ticks > 0.0f))
        return 0;
    return ticks >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(ticks);
}

void LogDamaged(const std::string& path, const char* what)
{
    ErrorString(FormatString("Compressed rotation curve '%s' is damaged: %s", path.c_str(), what).c_str());
}
} // namespace

void CompressedQuaternionCurve::Compress(const QuaternionCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int count = curve.GetKeyCount();
    // Starting from 0, only negative times move the origin: keys at -0.5 and 1 become ticks 0 and
    // 150.
    float origin = 0.0f;
    for (int k = 0; k < count; ++k)
        origin = std::min(origin, curve.GetKey(k).time);

    std::vector<uint32_t> steps(count);
    std::vector<Quaternionf> values(count);
    // All in-slopes come first, then all out-slopes, so the second half can be dropped by packing
    // a smaller count.
    std::vector<Quaternionf> slopes(2 * size_t(count));
    bool outSlopesEqual = true;
    uint32_t previous = 0;
    for (int k = 0; k < count; ++k)
    {
        const AnimationCurveQuat::Keyframe& key = curve.GetKey(k);
        const uint32_t tick = Tick(key.time, origin);
        // A key earlier than its predecessors gets step 0 instead of an unsigned wrap: ticks 10,
        // 7, 12 give steps 10, 0, 2.
        steps[k] = tick - std::min(tick, previous);
        previous = std::max(tick, previous);
        values[k] = key.value;
        slopes[k] = key.inSlope;
        slopes[count + k] = key.outSlope;
        outSlopesEqual = outSlopesEqual && key.outSlope == key.inSlope;
    }
    m_Times.PackInts(steps.data(), uint32_t(count));
    m_Values.PackQuaternions(values.data(), uint32_t(count));
    // Out-slopes are left out only when the reader's rule of equal slopes gives them back.
    const int slopeFloats = (outSlopesEqual ? 4 : 8) * count;
    m_Slopes.PackFloats(reinterpret_cast<const float*>(slopes.data()), 1, sizeof(float), slopeFloats, kSlopeBits, false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = source.path;
}

void CompressedQuaternionCurve::Decompress(QuaternionCurve& target) const
{
    AnimationCurveQuat& curve = target.curve;
    // Old keys go first, so a damaged source leaves an empty curve and not the previous one.
    curve.RemoveKeys(0, curve.GetKeyCount());
    const uint32_t count = m_Times.m_NumItems;
    // The values' bytes bound the key count before anything is allocated for it.
    const bool valuesFit = m_Values.HasQuaternions(count);
    const bool timesFit = m_Times.HasItems(count);
    if (!valuesFit)
        LogDamaged(m_Path, "it has fewer key values than key times; the curve has no keys");
    else if (!timesFit)
        LogDamaged(m_Path, "its key times are short; the curve has no keys");
    if (timesFit && valuesFit)
    {
        std::vector<uint32_t> steps(count);
        std::vector<Quaternionf> values(count);
        std::vector<Quaternionf> slopes(2 * size_t(count), Quaternionf(0, 0, 0, 0));
        m_Times.UnpackInts(steps.data(), count);
        m_Values.UnpackQuaternions(values.data(), count);
        // For 3 keys, 24 floats mean separate out-slopes and 12 mean shared ones. The 64-bit
        // product cannot wrap for a large stored count.
        const bool bothSlopes = uint64_t(m_Slopes.m_NumItems) == 8ull * count;
        if (!m_Slopes.HasItems(4ull * count))
            LogDamaged(m_Path, "its slopes are short; they are left at 0");
        else
            m_Slopes.UnpackFloats(reinterpret_cast<float*>(slopes.data()), 1, sizeof(float), 0, int((bothSlopes ? 8 : 4) * count));
        // The sum stays an integer and each time is rounded to float once, so no rounding error
        // builds up along the curve.
        uint64_t ticks = 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            ticks += steps[k];
            AnimationCurveQuat::Keyframe key;
            key.time = float(double(ticks) * 0.01);
            key.value = values[k];
            key.inSlope = slopes[k];
            key.outSlope = bothSlopes ? slopes[count + k] : slopes[k];
            // Keys closer than one step share a time; the first of them stays.
            curve.AddKey(key);
        }
    }
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    target.path = m_Path;
}
