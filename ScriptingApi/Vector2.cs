namespace OrvunEngine
{
public struct Vector2
{
}
}
