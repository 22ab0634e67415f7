using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Makes avatars from a game object's transforms; a description the builder rejects gives an
// avatar that is not valid, with the reason logged.
public class AvatarBuilder
{
    public AvatarBuilder()
    {
    }

    public static Avatar BuildHumanAvatar(GameObject go, HumanDescription monoHumanDescription)
    {
        return BuildHumanAvatar(go, monoHumanDescription.human, monoHumanDescription.skeleton,
                                monoHumanDescription.armTwist, monoHumanDescription.foreArmTwist,
                                monoHumanDescription.upperLegTwist, monoHumanDescription.legTwist,
                                monoHumanDescription.armStretch, monoHumanDescription.legStretch,
                                monoHumanDescription.feetSpacing);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Avatar BuildHumanAvatar(GameObject go, HumanBone[] human, SkeletonBone[] skeleton, float armTwist,
                                          float foreArmTwist, float upperLegTwist, float legTwist, float armStretch,
                                          float legStretch, float feetSpacing);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName);
}
}
