namespace OrvunEngine
{
public enum LightmapsMode
{
    Single = 0,
    Dual = 1,
    Directional = 2,
}
}
