namespace OrvunEngine
{
// The kind of a procedural material's input.
public enum ProceduralPropertyType
{
    Boolean = 0,
    Float = 1,
    Vector2 = 2,
    Vector3 = 3,
    Vector4 = 4,
    Color3 = 5,
    Color4 = 6,
    Enum = 7,
    Texture = 8,
}
}
