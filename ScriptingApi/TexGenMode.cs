namespace OrvunEngine
{
// How a texture's coordinates are generated when a pass does not give them.
public enum TexGenMode
{
    None = 0,
    SphereMap = 1,
    Object = 2,
    EyeLinear = 3,
    CubeReflect = 4,
    CubeNormal = 5,
}
}
