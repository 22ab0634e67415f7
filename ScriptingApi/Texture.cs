namespace OrvunEngine
{
public class Texture : Object
{
}
}
