#pragma once
// Keyframed curves: keys sorted by strictly increasing time, cubic Hermite segments between them,
// wrap behaviour before the first and after the last key, and a one-segment cache so that
// evaluating at slowly moving times costs one polynomial. Float curves wrap; the Vector3f and
// Quaternionf curves of animation clips are only evaluated clamped.

#include <utility>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// Wrap codes as curves store them.
enum InternalWrapMode
{
    kInternalWrapModePingPong = 0,
    kInternalWrapModeRepeat = 1,
    kInternalWrapModeClamp = 2,
};

// Wrap modes as scripts and other callers name them.
enum WrapMode
{
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClamp = 8,
};

// A slope of +infinity on either side of a segment makes it stepped: it holds the left key's value.
template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl();
    // Slopes 0.
    KeyframeTpl(float time, const T& value);

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

// Every part of a key is stored, so a key count read from a file is bounded by the key's full size.
template <class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return KeyframeTpl<T>::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = sizeof(float) + 3 * sizeof(T);
};

// One cached segment: the value at t in [time, timeEnd) is d + x * (c + x * (b + x * a)) with
// x = t - time. Invalid when time is +infinity.
template <class T>
struct CurveCacheTpl
{
    int index;
    float time;
    float timeEnd;
    T coeff[4];
};

template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef CurveCacheTpl<T> Cache;

    // Clamped on both sides, no keys.
    AnimationCurveTpl();

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kWrapModeMetaFlags);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kWrapModeMetaFlags);
        // Read keys invalidate what was cached; after a write the caches are merely rebuilt.
        InvalidateCache();
    }

    // Float curves only: wraps by the pre and post modes and uses the evaluation cache.
    T Evaluate(float time);
    // Clamped outside the keys, using the clamped-evaluation cache; an empty curve gives zero.
    T EvaluateClamp(float time);

    // Index of the new key, or -1 when a key with exactly that time exists (nothing inserted).
    int AddKey(const Keyframe& key);
    // Removes the keys in [first, last); returns the new count.
    int RemoveKeys(int first, int last);
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // For editing in place; the caller invalidates the caches when done.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    // Replaces the keys with [first, last) as given; the caller keeps them in time order.
    void Assign(const Keyframe* first, const Keyframe* last);
    // Ascending time; keys of equal time may end in any order.
    void Sort();

    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    // The segment holding time, clamped to 0 .. count - 2; -1 at or outside the first and last key.
    int FindIndex(float time) const;
    // The same search starting around hint; never -1.
    int FindIndex(int hint, float time) const;

    // The cubic of the segment from key lhs to key lhs + 1 in time from key lhs (stepped segments
    // hold the left value), for callers that keep their own polynomial forms of a curve.
    void CalculateSegment(int lhs, Cache& out) const { BuildCache(out, lhs, lhs + 1, 0.0f); }

    void InvalidateCache();
    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);
    int GetPreInfinity() const;
    int GetPostInfinity() const;
    // Times multiplied by factor, slopes divided by it.
    void ScaleTime(float factor);

private:
    // The wrap modes are stored hidden from editing.
    static constexpr int kWrapModeMetaFlags = 1;

    void FindSegment(const Cache& cache, float time, int& lhs, int& rhs) const;
    void BuildCache(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void BuildConstantCache(Cache& cache, float begin, float end, const T& value) const;
    T EvaluateUncached(float time) const;
    float WrapTime(float time) const;

    Cache m_Cache;
    Cache m_ClampCache;
    std::vector<Keyframe> m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

template <>
float AnimationCurveTpl<float>::Evaluate(float time);

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// Stepped-segment forms for the animation code, for a left key and a right key: the value form
// replaces value by the left key's value where the segment is stepped, the slope form sets the slope
// to +infinity there. Vector3f keys are tested per component; a Quaternionf value is replaced whole
// when any component is stepped, while its slope is marked per component.
template <class T>
void HandleSteppedCurve(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value);
template <class T>
void HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& tangent);
