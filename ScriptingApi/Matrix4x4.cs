namespace OrvunEngine
{
public struct Matrix4x4
{
}
}
