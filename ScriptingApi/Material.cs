namespace OrvunEngine
{
// A shader with its property values; its members come with the rendering API.
public class Material : Object
{
}
}
