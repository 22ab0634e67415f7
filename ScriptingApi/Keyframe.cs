namespace OrvunEngine
{
public struct Keyframe
{
}
}
