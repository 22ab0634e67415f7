using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of the 2D joints: holds its own object's rigid body to the connected one, or to the
// world without one.
public class Joint2D : Behaviour
{
    public extern Rigidbody2D connectedBody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool collideConnected
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
