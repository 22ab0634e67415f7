namespace OrvunEngine
{
public class Gradient
{
}
}
