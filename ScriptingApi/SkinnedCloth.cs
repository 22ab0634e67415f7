using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Cloth laid over its game object's skinned mesh: each vertex stays within its coefficient's
// distance of its skinned place, and switching it on and off fades it in and out.
public class SkinnedCloth : Cloth
{
    public SkinnedCloth()
    {
    }

    public extern ClothSkinningCoefficient[] coefficients
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float worldVelocityScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float worldAccelerationScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetEnabledFading(bool enabled, float interpolationTime);

    public void SetEnabledFading(bool enabled)
    {
        SetEnabledFading(enabled, 0.5f);
    }
}
}
