namespace OrvunEngine
{
public class RenderTexture : Texture
{
}
}
