namespace OrvunEngine
{
// Whether a drifting joint is snapped back: not at all, in position and rotation, or in position.
public enum JointProjectionMode
{
    None = 0,
    PositionAndRotation = 1,
    PositionOnly = 2,
}
}
