using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The playback of one clip in an Animation component. Made by the engine only; the native state
// belongs to its component, and a wrapper of a state that died raises on use and equals null.
public sealed class AnimationState : TrackedNativeReference
{
    AnimationState()
    {
    }

    public extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float weight
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern WrapMode wrapMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Kept in double precision; read narrowed to float.
    public extern float time
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float normalizedTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float speed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float normalizedSpeed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float length
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int layer
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern AnimationClip clip
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void AddMixingTransform(Transform mix, bool recursive);

    public void AddMixingTransform(Transform mix)
    {
        AddMixingTransform(mix, true);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RemoveMixingTransform(Transform mix);

    public extern string name
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern AnimationBlendMode blendMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
