namespace OrvunEngine
{
// A scene light; its members come with the rendering API.
public class Light : Behaviour
{
}
}
