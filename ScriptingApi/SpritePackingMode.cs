namespace OrvunEngine
{
// How a packed sprite sits in its atlas.
public enum SpritePackingMode
{
    Tight = 0,
    Rectangle = 1,
}
}
