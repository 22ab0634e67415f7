using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A tree prefab's component.
public sealed class Tree : Component
{
    // A tree keeps no data: always null, and a set changes nothing.
    public extern ScriptableObject data
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
