namespace OrvunEngine
{
public struct SkeletonBone
{
}
}
