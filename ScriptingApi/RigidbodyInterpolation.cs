namespace OrvunEngine
{
// How a body's drawn pose is smoothed between physics steps.
public enum RigidbodyInterpolation
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
}
}
