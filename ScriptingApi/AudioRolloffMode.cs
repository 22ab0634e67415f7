namespace OrvunEngine
{
// How a 3D sound fades with distance.
public enum AudioRolloffMode
{
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
}
}
