namespace OrvunEngine
{
// Bones that move each skinned vertex.
public enum BlendWeights
{
    OneBone = 1,
    TwoBones = 2,
    FourBones = 4,
}
}
