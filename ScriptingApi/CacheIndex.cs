namespace OrvunEngine
{
// One cache known on the device, as Caching.index lists it.
public struct CacheIndex
{
    public string name;
    // The low 32 bits of the bytes the cache uses.
    public int bytesUsed;
    // Seconds since 1970 after which the cache is deleted.
    public int expires;
}
}
