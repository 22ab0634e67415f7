namespace OrvunEngine
{
public struct Quaternion
{
}
}
