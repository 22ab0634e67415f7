namespace OrvunEngine
{
public struct Resolution
{
}
}
