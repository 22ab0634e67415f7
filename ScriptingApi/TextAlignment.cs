namespace OrvunEngine
{
public enum TextAlignment
{
    Left = 0,
    Center = 1,
    Right = 2,
}
}
