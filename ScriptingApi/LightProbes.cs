using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Baked light probes: positions, 27 coefficients each, and the cells between them.
public sealed class LightProbes : Object
{
    public LightProbes()
    {
    }

    public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
    {
        INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position, Renderer renderer,
                                                               float[] coefficients);

    public extern Vector3[] positions
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern float[] coefficients
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int count
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int cellCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
