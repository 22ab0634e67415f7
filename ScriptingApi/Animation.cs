using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The legacy animation component: clips played through one state each, cross-faded, blended and
// queued on the transforms below its game object. Every member reaches the native component; the
// overloads here only supply the defaults.
public sealed class Animation : Behaviour, IEnumerable
{
    const float kDefaultFadeLength = 0.3f;

    public extern AnimationClip clip
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool playAutomatically
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Also every existing state's.
    public extern WrapMode wrapMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public void Stop()
    {
        INTERNAL_CALL_Stop(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Stop(Animation self);

    public void Stop(string name)
    {
        Internal_StopByName(name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_StopByName(string name);

    public void Rewind(string name)
    {
        Internal_RewindByName(name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_RewindByName(string name);

    public void Rewind()
    {
        INTERNAL_CALL_Rewind(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Rewind(Animation self);

    public void Sample()
    {
        INTERNAL_CALL_Sample(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Sample(Animation self);

    public extern bool isPlaying
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsPlaying(string name);

    public AnimationState this[string name]
    {
        get { return GetState(name); }
    }

    public bool Play()
    {
        return Play(PlayMode.StopLayer);
    }

    public bool Play(PlayMode mode)
    {
        return PlayDefaultAnimation(mode);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Play(string animation, PlayMode mode);

    public bool Play(string animation)
    {
        return Play(animation, PlayMode.StopLayer);
    }

    public bool Play(LegacyPlayMode mode)
    {
        return PlayDefaultAnimation((PlayMode)mode);
    }

    public bool Play(string animation, LegacyPlayMode mode)
    {
        return Play(animation, (PlayMode)mode);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void CrossFade(string animation, float fadeLength, PlayMode mode);

    public void CrossFade(string animation, float fadeLength)
    {
        CrossFade(animation, fadeLength, PlayMode.StopLayer);
    }

    public void CrossFade(string animation)
    {
        CrossFade(animation, kDefaultFadeLength, PlayMode.StopLayer);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Blend(string animation, float targetWeight, float fadeLength);

    public void Blend(string animation, float targetWeight)
    {
        Blend(animation, targetWeight, kDefaultFadeLength);
    }

    public void Blend(string animation)
    {
        Blend(animation, 1.0f, kDefaultFadeLength);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode);

    public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue)
    {
        return CrossFadeQueued(animation, fadeLength, queue, PlayMode.StopLayer);
    }

    public AnimationState CrossFadeQueued(string animation, float fadeLength)
    {
        return CrossFadeQueued(animation, fadeLength, QueueMode.AfterOthers, PlayMode.StopLayer);
    }

    public AnimationState CrossFadeQueued(string animation)
    {
        return CrossFadeQueued(animation, kDefaultFadeLength, QueueMode.AfterOthers, PlayMode.StopLayer);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode);

    public AnimationState PlayQueued(string animation, QueueMode queue)
    {
        return PlayQueued(animation, queue, PlayMode.StopLayer);
    }

    public AnimationState PlayQueued(string animation)
    {
        return PlayQueued(animation, QueueMode.AfterOthers, PlayMode.StopLayer);
    }

    // The whole clip: the clip itself under its own name, else a copy under the new one.
    public void AddClip(AnimationClip clip, string newName)
    {
        AddClip(clip, newName, int.MinValue, int.MaxValue);
    }

    // A copy cut to the frames, with a closing loop frame when asked.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame);

    public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame)
    {
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RemoveClip(AnimationClip clip);

    public void RemoveClip(string clipName)
    {
        RemoveClip2(clipName);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void RemoveClip2(string clipName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int GetClipCount();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool PlayDefaultAnimation(PlayMode mode);

    public void SyncLayer(int layer)
    {
        INTERNAL_CALL_SyncLayer(this, layer);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SyncLayer(Animation self, int layer);

    public IEnumerator GetEnumerator()
    {
        return new Animation.Enumerator(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern AnimationState GetState(string name);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern AnimationState GetStateAtIndex(int index);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern int GetStateCount();

    public AnimationClip GetClip(string name)
    {
        AnimationState state = GetState(name);
        if (state)
            return state.clip;
        return null;
    }

    public extern bool animatePhysics
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool animateOnlyIfVisible
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern AnimationCullingType cullingType
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // One shared value for every component, whatever was set.
    public Bounds localBounds
    {
        get
        {
            Bounds bounds = new Bounds();
            INTERNAL_get_localBounds(ref bounds);
            return bounds;
        }
        set { INTERNAL_set_localBounds(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localBounds(ref Bounds value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localBounds(ref Bounds value);

    // No snapshot: the count is asked again at every step and each state when it is read.
    sealed class Enumerator : IEnumerator
    {
        Animation outer;
        int currentIndex = -1;

        internal Enumerator(Animation outer)
        {
            this.outer = outer;
        }

        public object Current
        {
            get { return outer.GetStateAtIndex(currentIndex); }
        }

        public bool MoveNext()
        {
            int count = outer.GetStateCount();
            currentIndex++;
            return currentIndex < count;
        }

        public void Reset()
        {
            currentIndex = -1;
        }
    }
}
}
