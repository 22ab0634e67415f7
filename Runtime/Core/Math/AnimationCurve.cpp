/*
 * Evaluates keyframed curves by finding the segment around a time, turning it into a cubic and
 * keeping that cubic for the next call. Evaluate and EvaluateClamp first try their own cache, then
 * use FindSegment and BuildCache, or BuildConstantCache outside the keys. CurveTraits lets one
 * body serve floats, vectors and quaternions component by component. The searches rely on keys in
 * ascending time, and the caches on InvalidateCache being called after a change to keys or wrap
 * modes. The templates are instantiated at the end for the three value types.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"

namespace
{
// Component access shared by the three curve kinds.
template <class T>
struct CurveTraits;

template <>
struct CurveTraits<float>
{
    static constexpr int kComponents = 1;
    // A float or Vector3f segment steps per component, a quaternion segment as a whole.
    static constexpr bool kStepsWhole = false;
    // The index is ignored, so that loops over kComponents also work on a plain float.
    static float& Get(float& v, int) { return v; }
    static float Get(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template <>
struct CurveTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr bool kStepsWhole = false;
    static float& Get(Vector3f& v, int i) { return v[i]; }
    static float Get(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f::zero; }
};

template <>
struct CurveTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static constexpr bool kStepsWhole = true;
    static float& Get(Quaternionf& v, int i) { return v[i]; }
    static float Get(const Quaternionf& v, int i) { return v[i]; }
    // All four components are 0, which is not the identity rotation. It serves as a zero slope and
    // as the value of an empty curve.
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// Only +infinity marks a step; -infinity does not.
inline bool IsSteppedSlope(float slope) { return slope == kInfinity; }

// Which components of the segment lhs -> rhs are stepped.
template <class T>
void SteppedComponents(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, bool stepped[4])
{
    // The array has room for four components, but only the first kComponents entries are written.
    typedef CurveTraits<T> Traits;
    bool any = false;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        stepped[c] = IsSteppedSlope(Traits::Get(lhs.outSlope, c)) || IsSteppedSlope(Traits::Get(rhs.inSlope, c));
        any = any || stepped[c];
    }
    // One stepped quaternion component steps all four; otherwise the result would mix components
    // held at the left key with interpolated ones.
    if (Traits::kStepsWhole)
        for (int c = 0; c < Traits::kComponents; ++c)
            stepped[c] = any;
}

template <class T>
T EvaluateCache(const CurveCacheTpl<T>& cache, float time)
{
    typedef CurveTraits<T> Traits;
    // Horner form in the time since the start of the cached range. Nothing here checks that time
    // lies in the range: callers test InCache or have just built the cache for this time.
    const float x = time - cache.time;
    T result;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float a = Traits::Get(cache.coeff[0], c);
        const float b = Traits::Get(cache.coeff[1], c);
        const float cc = Traits::Get(cache.coeff[2], c);
        const float d = Traits::Get(cache.coeff[3], c);
        Traits::Get(result, c) = d + x * (cc + x * (b + x * a));
    }
    return result;
}

template <class T>
bool InCache(const CurveCacheTpl<T>& cache, float time)
{
    // Half-open, so a time on a key belongs to the segment that starts there. An invalidated cache
    // starts at +infinity and matches no time, not even +infinity, because the second test then
    // fails.
    return cache.time <= time && time < cache.timeEnd;
}

int ToInternalWrapMode(int wrapMode)
{
    if (wrapMode == kWrapModeLoop)
        return kInternalWrapModeRepeat;
    if (wrapMode == kWrapModePingPong)
        return kInternalWrapModePingPong;
    // Any code other than loop and ping-pong becomes clamp, so the getter may return a different
    // mode from the one that was set.
    return kInternalWrapModeClamp;
}

int FromInternalWrapMode(int internal)
{
    if (internal == kInternalWrapModeRepeat)
        return kWrapModeLoop;
    if (internal == kInternalWrapModePingPong)
        return kWrapModePingPong;
    return kWrapModeClamp;
}
}

template <class T>
KeyframeTpl<T>::KeyframeTpl()
    : time(0.0f), value(CurveTraits<T>::Zero()), inSlope(CurveTraits<T>::Zero()), outSlope(CurveTraits<T>::Zero())
{
}

template <class T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue)
    : time(inTime), value(inValue), inSlope(CurveTraits<T>::Zero()), outSlope(CurveTraits<T>::Zero())
{
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(kInternalWrapModeClamp), m_PostInfinity(kInternalWrapModeClamp)
{
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    // Both caches are derived from the same keys and are dropped together. Index 0 is only a
    // search hint, which FindSegment checks against the key count before use.
    for (Cache* cache : {&m_Cache, &m_ClampCache})
    {
        cache->index = 0;
        cache->time = kInfinity;
        cache->timeEnd = kInfinity;
        for (T& c : cache->coeff)
            c = CurveTraits<T>::Zero();
    }
}

template <class T>
void AnimationCurveTpl<T>::FindSegment(const Cache& cache, float time, int& lhs, int& rhs) const
{
    // Needs at least one key, since rhs is limited to count - 1. At or past the last key both lhs
    // and rhs can be that key, and the callers must cope with a segment of zero length.
    const int count = GetKeyCount();
    const int hint = cache.index;
    if (hint >= 0 && hint < count)
    {
        if (time > m_Curve[hint].time)
        {
            // Tries three segments forward before the binary search. With keys at 0, 1, 2, 3, 4,
            // hint 1 and time 2.5, the test against key 2 fails and the one against key 3
            // succeeds, giving lhs 2 and rhs 3. A failed test shows that time is not before that
            // key, so the first success brackets it.
            for (int k = 0; k < 3; ++k)
                if (hint + k + 1 < count && time < m_Curve[hint + k + 1].time)
                {
                    lhs = hint + k;
                    rhs = std::min(hint + k + 1, count - 1);
                    return;
                }
        }
        else
        {
            // The backward scan starts with the hinted segment itself. With the same keys, hint 3
            // and time 1.5 step back to lhs 1 and rhs 2.
            for (int k = 0; k < 3; ++k)
                if (hint - k >= 0 && time >= m_Curve[hint - k].time)
                {
                    lhs = hint - k;
                    rhs = std::min(lhs + 1, count - 1);
                    return;
                }
        }
    }
    // Finds the first key strictly after time, so a key exactly at time becomes lhs, as in the
    // scans above.
    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    const int u = static_cast<int>(upper - m_Curve.begin());
    // A wrapped time can round to just below the first key; the first segment holds it.
    lhs = std::max(u - 1, 0);
    rhs = std::min(u, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::BuildCache(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    typedef CurveTraits<T> Traits;
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    // The left key becomes the hint for the next search. timeOffset moves only the range in which
    // the cache answers; the coefficients are relative to its start and do not change.
    cache.index = lhs;
    cache.time = timeOffset + left.time;
    cache.timeEnd = timeOffset + right.time;

    bool stepped[4];
    SteppedComponents(left, right, stepped);
    // The lower limit keeps the divisions finite when lhs and rhs are the same key.
    const float dt = std::max(right.time - left.time, 0.0001f);
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float v0 = Traits::Get(left.value, c);
        float& a = Traits::Get(cache.coeff[0], c);
        float& b = Traits::Get(cache.coeff[1], c);
        float& cc = Traits::Get(cache.coeff[2], c);
        Traits::Get(cache.coeff[3], c) = v0;
        // The infinite slope of a stepped component must not reach the formulas below, so its
        // cubic is reduced to the constant v0.
        if (stepped[c])
        {
            a = b = cc = 0.0f;
            continue;
        }
        const float dv = Traits::Get(right.value, c) - v0;
        const float m0 = Traits::Get(left.outSlope, c);
        const float m1 = Traits::Get(right.inSlope, c);
        // Hermite form expanded into powers of x. Values 0 and 1 with zero slopes and dt = 1 give
        // a = -2, b = 3, cc = 0, which at x = 0.5 evaluates to 0.5.
        a = (dt * m0 + dt * m1 - 2.0f * dv) / (dt * dt * dt);
        b = (3.0f * dv - 2.0f * dt * m0 - dt * m1) / (dt * dt);
        cc = m0;
    }
}

template <class T>
void AnimationCurveTpl<T>::BuildConstantCache(Cache& cache, float begin, float end, const T& value) const
{
    // Leaves cache.index alone, so the next search still starts from the last segment found.
    cache.time = begin;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveTraits<T>::Zero();
    cache.coeff[3] = value;
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    // Needs at least one key. Times from the first to the last key, both included, come back
    // unchanged, so the last key's own time does not wrap to the first.
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;

    if (mode == kInternalWrapModeClamp)
        return time < first ? first : last;
    const float length = last - first;
    // Keys that share one time (possible in loaded data) leave no range to wrap in.
    if (!(length > 0.0f))
        return first;
    const float x = time - first;
    // Floor rounds down for negative x too, so times before the first key wrap correctly. With
    // keys from 1 to 3, time 3.5 gives 1.5 and time 0.5 gives 1 - 0.5 + 2 = 2.5.
    if (mode == kInternalWrapModeRepeat)
        return first + x - length * std::floor(x / length);
    // The period is twice the length, the second half running backwards. With keys from 1 to 3,
    // time 3.5 has x = 2.5 and gives 3 - 0.5 = 2.5.
    return first + length - Abs(x - 2.0f * length * std::floor(x / (2.0f * length)) - length);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateUncached(float time) const
{
    typedef CurveTraits<T> Traits;
    const float w = WrapTime(time);
    int lhs, rhs;
    // Borrows only the index of m_Cache as a hint; the cache itself is neither read for a value
    // nor changed.
    FindSegment(m_Cache, w, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    bool stepped[4];
    SteppedComponents(left, right, stepped);

    const float dt = right.time - left.time;
    // With lhs and rhs on one key dt is 0; s = 0 and zero slopes then give the left value without
    // a division by zero.
    const float s = dt == 0.0f ? 0.0f : (w - left.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    T result;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float v0 = Traits::Get(left.value, c);
        if (stepped[c])
        {
            // Skips the blend below, where an infinite slope times a zero weight would give
            // not-a-number.
            Traits::Get(result, c) = v0;
            continue;
        }
        // The weights work on s from 0 to 1, so slopes per unit of time are scaled by the
        // segment's length.
        const float s0 = dt == 0.0f ? 0.0f : Traits::Get(left.outSlope, c) * dt;
        const float s1 = dt == 0.0f ? 0.0f : Traits::Get(right.inSlope, c) * dt;
        Traits::Get(result, c) = (2.0f * s3 - 3.0f * s2 + 1.0f) * v0 + (s3 - 2.0f * s2 + s) * s0 + (s3 - s2) * s1 +
                                 (-2.0f * s3 + 3.0f * s2) * Traits::Get(right.value, c);
    }
    return result;
}

template <>
float AnimationCurveTpl<float>::Evaluate(float time)
{
    if (InCache(m_Cache, time))
        return EvaluateCache(m_Cache, time);

    const int count = GetKeyCount();
    // Handles curves without a segment before the wrap logic: one key is a constant, no key gives
    // 0. The code below can then rely on two keys.
    if (count < 2)
        return count == 1 ? m_Curve[0].value : 0.0f;

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int mode = -1;
    if (time >= last)
    {
        mode = m_PostInfinity;
        // Covers everything from the last key onwards, so later calls in that range end at the
        // cache test.
        if (mode == kInternalWrapModeClamp)
            BuildConstantCache(m_Cache, last, kInfinity, m_Curve.back().value);
    }
    else if (time < first)
    {
        mode = m_PreInfinity;
        // The range reaches 1000 below the requested time, so that somewhat earlier times also
        // hit. With the first key at 0, time -5 caches [-1005, 0).
        if (mode == kInternalWrapModeClamp)
            BuildConstantCache(m_Cache, time - 1000.0f, first, m_Curve.front().value);
    }
    else
    {
        int lhs, rhs;
        FindSegment(m_Cache, time, lhs, rhs);
        BuildCache(m_Cache, lhs, rhs, 0.0f);
    }

    // A cached cubic can be shifted in time but not run backwards, as every second ping-pong
    // period needs. Such times are evaluated directly on each call.
    if (mode == kInternalWrapModePingPong)
        return EvaluateUncached(time);
    if (mode == kInternalWrapModeRepeat)
    {
        // The cached range is the segment shifted into time's period.
        const float w = WrapTime(time);
        int lhs, rhs;
        FindSegment(m_Cache, w, lhs, rhs);
        // With keys at 0 and 2, time 5 wraps to 1, so the offset is 4 and the segment is cached
        // for [4, 6). Later times in that period need no wrapping.
        BuildCache(m_Cache, lhs, rhs, time - w);
    }
    return EvaluateCache(m_Cache, time);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float time)
{
    // Uses a cache of its own, because m_Cache may hold a repeated segment for the same time,
    // where this function must give the clamped value.
    if (InCache(m_ClampCache, time))
        return EvaluateCache(m_ClampCache, time);
    if (m_Curve.empty())
        return CurveTraits<T>::Zero();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (time > last)
    {
        BuildConstantCache(m_ClampCache, last, kInfinity, m_Curve.back().value);
    }
    else if (time < first)
    {
        BuildConstantCache(m_ClampCache, time - 1000.0f, first, m_Curve.front().value);
    }
    else
    {
        // Time exactly on the last key also comes here. Both indices are then that key, and x = 0
        // yields its value, but the cached range is empty and the next call builds it again.
        int lhs, rhs;
        FindSegment(m_ClampCache, time, lhs, rhs);
        BuildCache(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, time);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    // Finds the first key not before the new time, which is both the only possible duplicate and
    // the place to insert. Adding time 2 to keys 0, 1, 3 returns 2, and the indices of later keys
    // move up by one.
    const auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    const int index = static_cast<int>(at - m_Curve.begin());
    m_Curve.insert(at, key);
    return index;
}

template <class T>
int AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const bool valid = first >= 0 && first <= last && last <= GetKeyCount();
    OrvunAssert(valid);
    // A bad range erases nothing and the unchanged count is returned. With five keys, (1, 3)
    // removes keys 1 and 2 and returns 3; equal bounds remove none.
    if (valid)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    return GetKeyCount();
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template <class T>
int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const int count = GetKeyCount();
    // Past this test time lies strictly between two keys, so at least one segment exists.
    if (count == 0 || time <= m_Curve.front().time || time >= m_Curve.back().time)
        return -1;
    const auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    // A time exactly on an inner key gives the segment ending there: keys 0, 1, 2 and time 1 give
    // 0. FindSegment picks the one starting there.
    const int index = static_cast<int>(at - m_Curve.begin()) - 1;
    return std::max(0, std::min(index, count - 2));
}

template <class T>
int AnimationCurveTpl<T>::FindIndex(int hint, float time) const
{
    const int count = GetKeyCount();
    if (hint >= 0 && hint < count)
    {
        // The scans run only with three keys available on their side of the hint, so the loops
        // need no bounds test. Closer to either end the binary search takes over.
        if (time > m_Curve[hint].time && hint + 3 < count)
        {
            for (int k = 0; k < 3; ++k)
                if (time < m_Curve[hint + 1 + k].time)
                    return hint + k;
        }
        else if (time <= m_Curve[hint].time && hint - 3 >= 0)
        {
            for (int k = 0; k < 3; ++k)
                if (m_Curve[hint - 1 - k].time < time)
                    return hint - 1 - k;
        }
    }
    const auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    const int index = static_cast<int>(at - m_Curve.begin()) - 1;
    // With fewer than two keys this still returns 0, although there is no segment 0; callers check
    // the key count themselves.
    return std::max(0, std::min(index, count - 2));
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    m_PreInfinity = ToInternalWrapMode(wrapMode);
    // Without this, a clamped stretch cached before the change would go on answering for times
    // that should now wrap.
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = ToInternalWrapMode(wrapMode);
    InvalidateCache();
}

template <class T>
int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return FromInternalWrapMode(m_PreInfinity);
}

template <class T>
int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return FromInternalWrapMode(m_PostInfinity);
}

template <class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    // The keys are copied without sorting. The source range must not lie inside this curve's own
    // keys, which vector assign does not allow.
    m_Curve.assign(first, last);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::Sort()
{
    // Keys of a not-a-number time (scripts may hand them in) go last: the order must stay strict
    // and weak for the sort to stay inside the keys.
    std::sort(m_Curve.begin(), m_Curve.end(), [](const Keyframe& a, const Keyframe& b) {
        const bool aNaN = std::isnan(a.time);
        const bool bNaN = std::isnan(b.time);
        // A normal time sorts before not-a-number, never the other way round, and two not-a-number
        // times count as equal.
        return aNaN != bNaN ? bNaN : (!aNaN && a.time < b.time);
    });
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        // Slopes are value per time, so the curve keeps its shape: a factor of 2 turns slope 4
        // into 2. The factor must be positive, since a negative one would reverse the key order
        // and 0 would divide by zero. An infinite slope stays infinite, so steps survive.
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

template <class T>
void HandleSteppedCurve(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value)
{
    bool stepped[4];
    SteppedComponents(lhs, rhs, stepped);
    // Components that are not stepped keep what the caller passed in.
    for (int c = 0; c < CurveTraits<T>::kComponents; ++c)
        if (stepped[c])
            CurveTraits<T>::Get(value, c) = CurveTraits<T>::Get(lhs.value, c);
}

template <class T>
void HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& tangent)
{
    // Tests the slopes directly, because SteppedComponents would spread one stepped quaternion
    // component to all four.
    for (int c = 0; c < CurveTraits<T>::kComponents; ++c)
        if (IsSteppedSlope(CurveTraits<T>::Get(lhs.outSlope, c)) || IsSteppedSlope(CurveTraits<T>::Get(rhs.inSlope, c)))
            CurveTraits<T>::Get(tangent, c) = kInfinity;
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated below. Evaluate has a body for float alone.
#define ORVUN_INSTANTIATE_CURVE(T)                                                           \
    template struct KeyframeTpl<T>;                                                          \
    template class AnimationCurveTpl<T>;                                                     \
    template void HandleSteppedCurve<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, T&);   \
    template void HandleSteppedTangent<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, T&);

ORVUN_INSTANTIATE_CURVE(float)
ORVUN_INSTANTIATE_CURVE(Vector3f)
ORVUN_INSTANTIATE_CURVE(Quaternionf)
