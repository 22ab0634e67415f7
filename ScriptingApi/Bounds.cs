namespace OrvunEngine
{
public struct Bounds
{
}
}
