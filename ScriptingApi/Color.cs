namespace OrvunEngine
{
public struct Color
{
}
}
