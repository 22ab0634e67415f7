namespace OrvunEngine
{
public class Camera : Behaviour
{
}
}
