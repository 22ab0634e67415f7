namespace OrvunEngine
{
// The base of everything that draws a game object; its members come with the rendering API.
public class Renderer : Component
{
}
}
