namespace OrvunEngine
{
public struct GradientAlphaKey
{
}
}
