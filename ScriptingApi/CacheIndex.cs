namespace OrvunEngine
{
public struct CacheIndex
{
}
}
