using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Friction and bounciness of the 2D colliders that use it, taken when their shapes are built.
public class PhysicsMaterial2D : Object
{
    public PhysicsMaterial2D()
    {
        Internal_Create(this, null);
    }

    public PhysicsMaterial2D(string name)
    {
        Internal_Create(this, name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_Create(PhysicsMaterial2D self, string name);

    public extern float bounciness
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float friction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
