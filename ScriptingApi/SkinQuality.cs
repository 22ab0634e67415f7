namespace OrvunEngine
{
// Bones per vertex of a skinned renderer; Auto follows the quality level's blend weights.
public enum SkinQuality
{
    Auto = 0,
    Bone1 = 1,
    Bone2 = 2,
    Bone4 = 4,
}
}
