namespace OrvunEngine
{
public struct Rect
{
}
}
