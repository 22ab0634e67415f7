namespace OrvunEngine
{
public struct AnimatorStateInfo
{
}
}
