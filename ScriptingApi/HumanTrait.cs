using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The human model every humanoid avatar maps onto: 54 bones, 92 muscles, the required bones and
// the default muscle ranges in degrees.
public class HumanTrait
{
    public HumanTrait()
    {
    }

    public static extern int MuscleCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // A new array on every read.
    public static extern string[] MuscleName
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static extern int BoneCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // A new array on every read.
    public static extern string[] BoneName
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int MuscleFromBone(int i, int dofIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int BoneFromMuscle(int i);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool RequiredBone(int i);

    public static extern int RequiredBoneCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool HasCollider(Avatar avatar, int i);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetMuscleDefaultMin(int i);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetMuscleDefaultMax(int i);
}
}
