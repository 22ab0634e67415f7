namespace OrvunEngine
{
// A packed sprite's turn in its atlas, 0 to 15.
public enum SpritePackingRotation
{
    None = 0,
}
}
