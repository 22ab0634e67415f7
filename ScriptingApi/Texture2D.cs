namespace OrvunEngine
{
public class Texture2D : Texture
{
}
}
