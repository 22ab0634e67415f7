namespace OrvunEngine
{
public struct Vector4
{
}
}
