namespace OrvunEngine
{
public struct AnimationInfo
{
}
}
