using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Friction and bounciness of the colliders that use it; each change reaches the kit at once.
public class PhysicMaterial : Object
{
    public PhysicMaterial()
    {
        Internal_CreateDynamicsMaterial(this, null);
    }

    public PhysicMaterial(string name)
    {
        Internal_CreateDynamicsMaterial(this, name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_CreateDynamicsMaterial(PhysicMaterial self, string name);

    public extern float dynamicFriction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float staticFriction
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float bounciness
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public float bouncinessAlias
    {
        get { return bounciness; }
        set { bounciness = value; }
    }

    public Vector3 frictionDirection2
    {
        get { Vector3 value; INTERNAL_get_frictionDirection2(out value); return value; }
        set { INTERNAL_set_frictionDirection2(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_frictionDirection2(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_frictionDirection2(ref Vector3 value);

    public extern float dynamicFriction2
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float staticFriction2
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern PhysicMaterialCombine frictionCombine
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern PhysicMaterialCombine bounceCombine
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Vector3 frictionDirection2Alias
    {
        get { return frictionDirection2; }
        set { frictionDirection2 = value; }
    }
}
}
