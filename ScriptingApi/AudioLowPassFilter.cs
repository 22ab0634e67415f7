using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Cuts what lies above the cutoff from the sound of its game object's source or listener.
public class AudioLowPassFilter : Behaviour
{
    public extern float cutoffFrequency
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float lowpassResonaceQ
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
