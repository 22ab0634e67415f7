namespace OrvunEngine
{
public struct Vector3
{
}
}
