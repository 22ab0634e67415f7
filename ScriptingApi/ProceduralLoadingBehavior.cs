namespace OrvunEngine
{
// How a procedural material's textures are made when it loads.
public enum ProceduralLoadingBehavior
{
    None = 0,
    Generate = 1,
    GenerateOnMainThread = 2,
    BakedOnly = 3,
    Cache = 4,
}
}
