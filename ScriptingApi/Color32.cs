namespace OrvunEngine
{
public struct Color32
{
}
}
