namespace OrvunGame.Dancers
{
// The fixed names the dancers' content is made with (Content/Game/Dancers).
public static class DancerNames
{
    // A transform whose name holds it is one of the body's bones.
    public const string BoneMarker = "Bip";
    // The body part that an effect follower follows.
    public const string EffectAnchor = "Bip Hips";
    public const string AppearanceClip = "Appear";
    static readonly string[] kIdleClips = { "Idle0", "Idle1" };

    public static string IdleClip(DancerGender gender) { return kIdleClips[(byte)gender]; }
}
}
