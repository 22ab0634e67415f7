using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A camera's own skybox material; anything that is not a live material leaves it without one.
public sealed class Skybox : Behaviour
{
    public Skybox() { }

    public extern Material material
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
