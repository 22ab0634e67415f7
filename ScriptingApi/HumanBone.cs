namespace OrvunEngine
{
public struct HumanBone
{
}
}
