using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Distorts the sound of its game object's source or listener.
public class AudioDistortionFilter : Behaviour
{
    public extern float distortionLevel
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
