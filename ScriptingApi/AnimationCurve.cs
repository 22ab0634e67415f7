using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A keyframed float curve. The object owns its native curve from the constructor to the finaliser;
// the keys it hands out are copies.
public class AnimationCurve
{
    // The native curve this object owns, made by the constructor and freed by the finaliser.
    internal IntPtr m_Ptr;

    public AnimationCurve(params Keyframe[] keys)
    {
        Init(keys);
    }

    public AnimationCurve()
    {
        Init(null);
    }

    ~AnimationCurve()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Init(Keyframe[] keys);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Cleanup();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float Evaluate(float time);

    public Keyframe[] keys
    {
        get { return GetKeys(); }
        set { SetKeys(value); }
    }

    public Keyframe this[int index]
    {
        get { return GetKey_Internal(index); }
    }

    public extern int length
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The new key's index, -1 when a key of that time exists; its neighbours' slopes are smoothed.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int AddKey(float time, float value);

    // The key as given, slopes kept.
    public int AddKey(Keyframe key)
    {
        return AddKey_Internal(key);
    }

    int AddKey_Internal(Keyframe key)
    {
        return INTERNAL_CALL_AddKey_Internal(this, ref key);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key);

    public int MoveKey(int index, Keyframe key)
    {
        return INTERNAL_CALL_MoveKey(this, index, ref key);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RemoveKey(int index);

    // A null array empties the curve.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetKeys(Keyframe[] keys);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Keyframe GetKey_Internal(int index);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Keyframe[] GetKeys();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SmoothTangents(int index, float weight);

    public extern WrapMode preWrapMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern WrapMode postWrapMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Equal times give an infinite slope (or not-a-number for equal values too), as divided.
    public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
    {
        float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
        Keyframe[] keys = { new Keyframe(timeStart, valueStart, 0, slope), new Keyframe(timeEnd, valueEnd, slope, 0) };
        return new AnimationCurve(keys);
    }

    // Flat at both ends.
    public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
    {
        Keyframe[] keys = { new Keyframe(timeStart, valueStart, 0, 0), new Keyframe(timeEnd, valueEnd, 0, 0) };
        return new AnimationCurve(keys);
    }
}
}
