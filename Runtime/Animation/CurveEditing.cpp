/*
 * Edits keyframed curves in place and cuts time windows out of them. Tangent smoothing and Hermite
 * interpolation are the two building blocks: adding keys, loop frames and rotation continuity rest
 * on the first, window cutting and component writes on the second. Copying a clip range runs each
 * curve through the window cut, then optionally through the loop frame step, which relies on the
 * cut having moved key times to the window's start. Generic code reaches the components of a value
 * through CurveComponents, so one body serves floats, vectors and quaternions. Keys are often
 * changed through references, hence the explicit cache invalidation after such writes.
 */
#include "Runtime/Animation/CurveEditing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Math/CurveComponents.h"

namespace
{
// Below this a time step is no segment: slopes over it are 0.
constexpr float kSlopeTimeStep = 1e-5f;
// Range copies take a key within this of a window end as the end itself.
constexpr float kRangeTimeTolerance = 0.001f;
// Component writes take a key within this of a segment end as that key.
constexpr float kComponentTimeTolerance = 2e-6f;
// A move within this of a neighbour's time keeps the key's old time.
constexpr float kMoveTimeTolerance = 1e-5f;
// The slope of a segment too short to divide by: a right angle in degrees per radian, as stored.
constexpr float kSteepSlope = 5729578.0f;
// InterpolateKey divides by a segment's length only above this; shorter segments get kSteepSlope
// instead.
constexpr float kShortestSegment = 1.7453293e-7f;
// An infinite tangent marks a segment that holds its start value instead of being interpolated.
constexpr float kSteppedSlope = std::numeric_limits<float>::infinity();

// Writes each component explicitly, because a plain float declared without an initializer has no
// defined value.
template <class T>
T Zero()
{
    T value;
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
        CurveComponents<T>::At(value, i) = 0.0f;
    return value;
}

float GuardedSlope(float t0, float y0, float t1, float y1)
{
    const float step = t1 - t0;
    return std::fabs(step) > kSlopeTimeStep ? (y1 - y0) / step : 0.0f;
}

// Tangent of a key between a previous and a next key, each component weighted.
template <class T>
T WeightedTangent(const KeyframeTpl<T>& previous, const KeyframeTpl<T>& key, const KeyframeTpl<T>& next, float weight)
{
    T tangent;
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
    {
        const float toNext = GuardedSlope(key.time, CurveComponents<T>::At(key.value, i), next.time,
                                          CurveComponents<T>::At(next.value, i));
        const float fromPrevious = GuardedSlope(previous.time, CurveComponents<T>::At(previous.value, i), key.time,
                                                CurveComponents<T>::At(key.value, i));
        CurveComponents<T>::At(tangent, i) = (1.0f - weight) * 0.5f * toNext + (1.0f + weight) * 0.5f * fromPrevious;
    }
    return tangent;
}

// The end keys' slope is taken as it is: two keys of one time are not expected there.
template <class T>
T EndSlope(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1)
{
    T slope;
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
        CurveComponents<T>::At(slope, i) =
            (CurveComponents<T>::At(k1.value, i) - CurveComponents<T>::At(k0.value, i)) / (k1.time - k0.time);
    return slope;
}

template <class T>
void SetBothSlopes(KeyframeTpl<T>& key, const T& slope)
{
    key.inSlope = slope;
    key.outSlope = slope;
}

// The segment whose start key is at or before time, clamped to the curve's segments.
template <class T>
int SegmentAt(const AnimationCurveTpl<T>& curve, float time)
{
    // Callers read both the returned key and the one after it, so the curve needs at least two
    // keys. When FindIndex finds nothing in a curve of four keys, a time past the end gives 2, the
    // segment from key 2 to key 3.
    const int found = curve.FindIndex(time);
    if (found >= 0)
        return found;
    return time <= curve.GetKey(0).time ? 0 : curve.GetKeyCount() - 2;
}

// The overloads are picked by record type and copy what ties a curve to its target. The hash is
// taken over as it is, not recomputed, so it has to be copied together with the fields beside it.
void CopyIdentity(const QuaternionCurve& source, QuaternionCurve& destination)
{
    destination.path = source.path;
    destination.hash = source.hash;
}
void CopyIdentity(const Vector3Curve& source, Vector3Curve& destination)
{
    destination.path = source.path;
    destination.hash = source.hash;
}
void CopyIdentity(const FloatCurve& source, FloatCurve& destination)
{
    destination.path = source.path;
    destination.attribute = source.attribute;
    destination.classID = source.classID;
    destination.script = source.script;
    destination.hash = source.hash;
}

template <class Record>
void CopyRecordsInRange(const std::vector<Record>& source, std::vector<Record>& destination, float from, float to,
                        float loopFrameTime, bool addLoopFrame)
{
    for (const Record& record : source)
    {
        Record copy;
        // A curve with no usable part in the window is left out, so destination can gain fewer
        // records than source holds and indices of the two lists need not match.
        if (!ExtractCurveRange(record.curve, copy.curve, from, to))
            continue;
        CopyIdentity(record, copy);
        // The source's own wrap modes are not carried over to the cut curve.
        copy.curve.SetPreInfinity(kAnimationWrapOnce);
        copy.curve.SetPostInfinity(kAnimationWrapOnce);
        if (addLoopFrame)
            AddLoopFrame(copy.curve, loopFrameTime);
        destination.push_back(copy);
    }
}

// A quaternion loop frame stays in the hemisphere of the key before it.
template <class T>
void KeepLoopEndInHemisphere(AnimationCurveTpl<T>&)
{
}
// For quaternion curves this non-template overload wins over the empty template above. A
// quaternion and its negation are the same rotation, so flipping the end changes only the path of
// the component-wise interpolation towards it. Key 0 keeps its sign, so the first and last key may
// afterwards be negations of each other.
void KeepLoopEndInHemisphere(AnimationCurveQuat& curve)
{
    const int last = curve.GetKeyCount() - 1;
    AnimationCurveQuat::Keyframe& end = curve.GetKey(last);
    if (Dot(end.value, curve.GetKey(last - 1).value) < 0.0f)
    {
        end.value = Quaternionf(-end.value.x, -end.value.y, -end.value.z, -end.value.w);
        // The flip changed the differences to the neighbouring keys, so the tangent computed
        // earlier no longer fits.
        SmoothTangentsLooped(curve, last, 0.0f);
    }
}

// Works in two passes: first destination gets a key wherever source has one, then the component is
// rewritten on every destination key. With destination keys at 0 and 2 and source keys at 0, 1 and
// 2, a key is added at 1 with the other components interpolated, and all three keys then take the
// component from source.
template <class T>
void SetCurveComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination)
{
    // Wrap modes come from component 0 alone; writing the other components leaves them as they
    // are.
    if (component == 0)
    {
        destination.SetPreInfinity(source.GetPreInfinity());
        destination.SetPostInfinity(source.GetPostInfinity());
    }
    const int sourceCount = source.GetKeyCount();
    // An empty destination takes over the source's key times, with the values of the other
    // components at 0 until they are written in turn.
    if (destination.GetKeyCount() == 0)
    {
        for (int k = 0; k < sourceCount; ++k)
        {
            const Keyframe& from = source.GetKey(k);
            KeyframeTpl<T> key(from.time, Zero<T>());
            CurveComponents<T>::At(key.value, component) = from.value;
            CurveComponents<T>::At(key.inSlope, component) = from.inSlope;
            CurveComponents<T>::At(key.outSlope, component) = from.outSlope;
            destination.AddKey(key);
        }
        destination.InvalidateCache();
        return;
    }
    // Keys wherever the source has one, so that its shape survives.
    for (int k = 0; k < sourceCount; ++k)
    {
        const float time = source.GetKey(k).time;
        // One key spans no segment to interpolate on, so it is repeated at the new time, which
        // keeps the other components constant.
        if (destination.GetKeyCount() < 2)
        {
            KeyframeTpl<T> copy = destination.GetKey(0);
            copy.time = time;
            destination.AddKey(copy);
            continue;
        }
        const int segment = SegmentAt(destination, time);
        const KeyframeTpl<T>& k0 = destination.GetKey(segment);
        const KeyframeTpl<T>& k1 = destination.GetKey(segment + 1);
        // k0 and k1 refer to keys inside destination and must not be used once AddKey has run;
        // InterpolateKey returns its result by value before that. For a time outside the keys,
        // SegmentAt picks the end segment and InterpolateKey yields the value of the nearer end
        // key.
        if (std::fabs(time - k0.time) >= kComponentTimeTolerance && std::fabs(time - k1.time) >= kComponentTimeTolerance)
            destination.AddKey(InterpolateKey(k0, k1, time));
    }
    for (int d = 0; d < destination.GetKeyCount(); ++d)
    {
        KeyframeTpl<T>& key = destination.GetKey(d);
        // An empty source leaves this 0 in place, so the component becomes 0 on all existing keys.
        Keyframe value(key.time, 0.0f);
        if (sourceCount == 1)
            value.value = source.GetKey(0).value;
        else if (sourceCount >= 2)
        {
            const int segment = SegmentAt(source, key.time);
            const Keyframe& k0 = source.GetKey(segment);
            const Keyframe& k1 = source.GetKey(segment + 1);
            // A matching source key is copied whole, because InterpolateKey would give it equal in
            // and out slopes and lose a corner in the curve.
            if (std::fabs(key.time - k0.time) < kComponentTimeTolerance)
                value = k0;
            else if (std::fabs(key.time - k1.time) < kComponentTimeTolerance)
                value = k1;
            else
                value = InterpolateKey(k0, k1, key.time);
        }
        CurveComponents<T>::At(key.value, component) = value.value;
        CurveComponents<T>::At(key.inSlope, component) = value.inSlope;
        CurveComponents<T>::At(key.outSlope, component) = value.outSlope;
    }
    destination.InvalidateCache();
}
}  // namespace

int AddKeySmoothed(AnimationCurve& curve, float time, float value)
{
    const int index = curve.AddKey(Keyframe(time, value));
    if (index < 0)
        return -1;
    // The new key changes the segments on both sides, so the neighbours are smoothed too, which
    // replaces any tangents set on them by hand. For the first key of a curve SmoothTangents
    // returns without doing anything.
    if (index > 0)
        SmoothTangents(curve, index - 1, 0.0f);
    SmoothTangents(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        SmoothTangents(curve, index + 1, 0.0f);
    return index;
}

int MoveKey(AnimationCurve& curve, int index, const AnimationCurve::Keyframe& key)
{
    // The index must name an existing key. The old key is copied before removal, since it may have
    // to be put back, and removed before the search so that it does not count as its own
    // neighbour.
    const Keyframe old = curve.GetKey(index);
    curve.RemoveKeys(index, index + 1);
    Keyframe moved = key;
    const int count = curve.GetKeyCount();
    if (count > 0 && moved.time > curve.GetKey(0).time && moved.time < curve.GetKey(count - 1).time)
    {
        const int k = std::min(curve.FindIndex(moved.time), count - 2);
        const auto near = [&](int at) { return std::fabs(moved.time - curve.GetKey(at).time) <= kMoveTimeTolerance; };
        // With other keys at 0 and 2, moving the key from 1 to 1.999995 is within the tolerance of
        // the last key: it stays at time 1 but still takes the new value and slopes.
        if ((k > 0 && near(k - 1)) || near(k) || (k + 1 < count && near(k + 1)) || near(count - 1))
            moved.time = old.time;
    }
    const int placed = curve.AddKey(moved);
    // A refused move must not cost the curve its key.
    if (placed < 0)
        curve.AddKey(old);
    return placed;
}

template <class T>
void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    KeyframeTpl<T>& key = curve.GetKey(index);
    // An end key has only one segment, so weight plays no part there.
    if (index == 0)
        SetBothSlopes(key, EndSlope(curve.GetKey(0), curve.GetKey(1)));
    else if (index == count - 1)
        SetBothSlopes(key, EndSlope(curve.GetKey(count - 2), curve.GetKey(count - 1)));
    else
        SetBothSlopes(key, WeightedTangent(curve.GetKey(index - 1), key, curve.GetKey(index + 1), weight));
    curve.InvalidateCache();
}

template <class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    const int previous = index == 0 ? count - 2 : index - 1;
    const int next = index == count - 1 ? 1 : index + 1;
    KeyframeTpl<T>& key = curve.GetKey(index);
    SetBothSlopes(key, WeightedTangent(curve.GetKey(previous), key, curve.GetKey(next), weight));
    curve.InvalidateCache();
}

template <class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    KeyframeTpl<T> loop(time, curve.GetKey(0).value);
    SetBothSlopes(loop, curve.GetKey(0).outSlope);
    // The loop frame is expected after the existing keys, as the steps below take the last key for
    // it. It has to be added before key 0 is smoothed: with four keys it becomes index 4, which
    // makes index 3 the predecessor of key 0.
    curve.AddKey(loop);
    SmoothTangentsLooped(curve, 0, 0.0f);
    SmoothTangentsLooped(curve, curve.GetKeyCount() - 1, 0.0f);
    // Comes last because it compares the finished loop key with the one before it and may smooth
    // it again.
    KeepLoopEndInHemisphere(curve);
}

template <class T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    // The binary search finds the first key at or after time, and the key before it is then
    // compared. For keys at 0, 1 and 2 and time 0.5 the search stops at 1, and the tie goes to key
    // 0. An empty curve gives -1.
    const int count = curve.GetKeyCount();
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int middle = (low + high) / 2;
        if (curve.GetKey(middle).time < time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count)
        return count - 1;
    if (low > 0 && time - curve.GetKey(low - 1).time <= curve.GetKey(low).time - time)
        return low - 1;
    return low;
}

template <class T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float time)
{
    const float span = k1.time - k0.time;
    // Position in the segment, 0 at k0 and 1 at k1. Slight overshoot from rounding still goes
    // through the polynomial; anything further out takes the value of the nearer key.
    const float s = (time - k0.time) / span;
    if (s < -1e-5f)
        return KeyframeTpl<T>(time, k0.value);
    if (s > 1.00001f)
        return KeyframeTpl<T>(time, k1.value);
    KeyframeTpl<T> key(time, k0.value);
    const float s2 = s * s;
    const float s3 = s2 * s;
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
    {
        const float y0 = CurveComponents<T>::At(k0.value, i);
        const float y1 = CurveComponents<T>::At(k1.value, i);
        const float out0 = CurveComponents<T>::At(k0.outSlope, i);
        const float in1 = CurveComponents<T>::At(k1.inSlope, i);
        float value;
        float slope;
        // A stepped tangent on either side holds the whole segment at y0. The new key is stepped
        // on both sides as well, so both halves of a split segment keep holding.
        if (out0 == kSteppedSlope || in1 == kSteppedSlope)
        {
            value = y0;
            slope = kSteppedSlope;
        }
        else
        {
            // The Hermite polynomial runs over s, so the slopes, which are per unit of time, are
            // scaled by span here and the derivative r is divided by it below. From 0 to 1 with
            // flat tangents over a span of 2, the middle gives value 0.5, r = 1.5 and slope 0.75.
            value = y0 * (2 * s3 - 3 * s2 + 1) + span * out0 * (s3 - 2 * s2 + s) + span * in1 * (s3 - s2) +
                    y1 * (3 * s2 - 2 * s3);
            const float r = y0 * (6 * s2 - 6 * s) + span * out0 * (3 * s2 - 4 * s + 1) + span * in1 * (3 * s2 - 2 * s) +
                            y1 * (6 * s - 6 * s2);
            slope = span > kShortestSegment ? r / span : kSteepSlope;
        }
        CurveComponents<T>::At(key.value, i) = value;
        CurveComponents<T>::At(key.inSlope, i) = slope;
        CurveComponents<T>::At(key.outSlope, i) = slope;
    }
    return key;
}

template <class T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float from, float to)
{
    const int count = source.GetKeyCount();
    if (count < 2)
        return false;
    const std::pair<float, float> range = source.GetRange();
    // The window is clamped to the curve's own range. One that misses the curve collapses to
    // nothing: keys from 1 to 2 and a window of 3 to 4 give 2 and 2, and the result is false.
    const float a = std::min(std::max(from, range.first), range.second);
    const float b = std::min(std::max(to, range.first), range.second);
    if (std::fabs(a - b) < kRangeTimeTolerance)
        return false;
    // From here i becomes the first key strictly inside the window and j the one after the last.
    // For keys at 0, 1, 2 and 3 and a window of 0.4 to 2.3, i moves from 0 to 1 and j from 2 to 3,
    // so the result has keys at 0, 0.6, 1.6 and 1.9.
    int i = FindClosestKeyIndex(source, a);
    int j = FindClosestKeyIndex(source, b);
    std::vector<KeyframeTpl<T>> keys;
    keys.reserve(j - i + 3 < 0 ? 3 : j - i + 3);
    KeyframeTpl<T> start;
    if (std::fabs(a - source.GetKey(i).time) < kRangeTimeTolerance)
        start = source.GetKey(i++);
    else
    {
        const int segment = SegmentAt(source, a);
        start = InterpolateKey(source.GetKey(segment), source.GetKey(segment + 1), a);
        if (a > source.GetKey(i).time)
            ++i;
    }
    KeyframeTpl<T> end;
    if (std::fabs(b - source.GetKey(j).time) < kRangeTimeTolerance)
        end = source.GetKey(j);
    else
    {
        const int segment = SegmentAt(source, b);
        end = InterpolateKey(source.GetKey(segment), source.GetKey(segment + 1), b);
        if (b > source.GetKey(j).time)
            ++j;
    }
    keys.push_back(start);
    for (int k = i; k < j; ++k)
        keys.push_back(source.GetKey(k));
    keys.push_back(end);
    // The requested from is subtracted, not the clamped start. A curve beginning at 0.5 cut from
    // 0.2 starts at 0.3, so curves cut with the same window stay aligned with each other.
    for (KeyframeTpl<T>& key : keys)
        key.time -= from;
    destination.Assign(keys.data(), keys.data() + keys.size());
    return true;
}

void CopyClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    const float from = std::min(a, b);
    const float to = std::max(a, b);
    // Measured from the window's start, as the cut curves are: a window of 1 to 3 at 60 samples
    // per second puts the loop frame at 2 + 1/60. The sample rate must not be 0.
    const float loopFrameTime = (to - from) + 1.0f / source.GetSampleRate();
    CopyRecordsInRange(source.GetRotationCurves(), destination.GetRotationCurves(), from, to, loopFrameTime,
                       addLoopFrame);
    CopyRecordsInRange(source.GetPositionCurves(), destination.GetPositionCurves(), from, to, loopFrameTime,
                       addLoopFrame);
    CopyRecordsInRange(source.GetScaleCurves(), destination.GetScaleCurves(), from, to, loopFrameTime, addLoopFrame);
    CopyRecordsInRange(source.GetFloatCurves(), destination.GetFloatCurves(), from, to, loopFrameTime, addLoopFrame);
}

void EnsureContinuity(AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    // The comparison uses each key after its own flip, so a sign change carries on down the curve:
    // q, -q, q becomes q, q, q.
    Quaternionf previous = curve.GetKey(count - 1).value;
    for (int k = 0; k < count; ++k)
    {
        Quaternionf& value = curve.GetKey(k).value;
        if (Dot(previous, value) < 0.0f)
            value = Quaternionf(-value.x, -value.y, -value.z, -value.w);
        previous = value;
    }
    // A separate pass, because a tangent depends on both neighbours and these must have their
    // final signs first.
    for (int k = 0; k < count; ++k)
        SmoothTangents(curve, k, 0.0f);
}

void SetVector3CurveComponent(const AnimationCurve& source, int component, AnimationCurveVec3& destination)
{
    SetCurveComponent(source, component, destination);
}

// Components are written independently and the quaternions are not normalized here.
void SetQuaternionCurveComponent(const AnimationCurve& source, int component, AnimationCurveQuat& destination)
{
    SetCurveComponent(source, component, destination);
}

// The template bodies are in this source file, so other files can link only against the value
// types instantiated below; a new type needs its own line.
#define ORVUN_INSTANTIATE_CURVE_EDITING(T)                                                                         \
    template void SmoothTangents(AnimationCurveTpl<T>&, int, float);                                              \
    template void SmoothTangentsLooped(AnimationCurveTpl<T>&, int, float);                                        \
    template bool ExtractCurveRange(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);            \
    template KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);                  \
    template int FindClosestKeyIndex(const AnimationCurveTpl<T>&, float);                                        \
    template void AddLoopFrame(AnimationCurveTpl<T>&, float);
ORVUN_INSTANTIATE_CURVE_EDITING(float)
ORVUN_INSTANTIATE_CURVE_EDITING(Vector3f)
ORVUN_INSTANTIATE_CURVE_EDITING(Quaternionf)
#undef ORVUN_INSTANTIATE_CURVE_EDITING
