namespace OrvunEngine
{
public class Component : Object
{
}
}
