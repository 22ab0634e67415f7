using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Light probe positions are edited in the editor only: here the group holds none and ignores writes.
public sealed class LightProbeGroup : Behaviour
{
    public LightProbeGroup() { }

    public extern Vector3[] probePositions
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
