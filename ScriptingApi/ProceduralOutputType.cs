namespace OrvunEngine
{
// What a generated texture holds, as its package describes it.
public enum ProceduralOutputType
{
    Unknown = 0,
    Diffuse = 1,
    Normal = 2,
    Height = 3,
    Emission = 4,
    Specular = 5,
    Opacity = 6,
}
}
