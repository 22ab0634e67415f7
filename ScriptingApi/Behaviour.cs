namespace OrvunEngine
{
public class Behaviour : Component
{
}
}
