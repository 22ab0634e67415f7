namespace OrvunEngine
{
public struct LayerMask
{
}
}
