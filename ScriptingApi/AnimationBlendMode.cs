namespace OrvunEngine
{
// A state takes part in the weighted blend, or is added on top of it (any value but 0).
public enum AnimationBlendMode
{
    Blend = 0,
    Additive = 1,
}
}
