namespace OrvunEngine
{
// Draws its mesh filter's mesh; its members come with the rendering API.
public class MeshRenderer : Renderer
{
}
}
