namespace OrvunEngine
{
public struct BoneWeight
{
}
}
