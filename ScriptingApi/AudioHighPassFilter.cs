using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Cuts what lies below the cutoff from the sound of its game object's source or listener.
public class AudioHighPassFilter : Behaviour
{
    public extern float cutoffFrequency
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float highpassResonaceQ
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
