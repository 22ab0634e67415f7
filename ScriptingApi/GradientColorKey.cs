namespace OrvunEngine
{
public struct GradientColorKey
{
}
}
