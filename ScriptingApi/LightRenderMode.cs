namespace OrvunEngine
{
public enum LightRenderMode
{
    Auto = 0,
    // Always a pixel light.
    Important = 1,
    // Never a pixel light, never the main light.
    NotImportant = 2,
}
}
