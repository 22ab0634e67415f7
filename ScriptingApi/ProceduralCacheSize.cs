namespace OrvunEngine
{
// How much of the kit's working caches a material keeps while it is generated; reading gives the working level.
public enum ProceduralCacheSize
{
    Tiny = 0,
    Medium = 1,
    Heavy = 2,
    NoLimit = 3,
    None = 4,
}
}
