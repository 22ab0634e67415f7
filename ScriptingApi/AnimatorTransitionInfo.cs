namespace OrvunEngine
{
public struct AnimatorTransitionInfo
{
}
}
