namespace OrvunEngine
{
// What target matching aims: the avatar's root, its body, or one of the IK goals (value - 2).
public enum AvatarTarget
{
    Root = 0,
    Body = 1,
    LeftFoot = 2,
    RightFoot = 3,
    LeftHand = 4,
    RightHand = 5,
}
}
