namespace OrvunEngine
{
// How a 2D body's transform moves between fixed steps.
public enum RigidbodyInterpolation2D
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
}
}
