namespace OrvunEngine
{
public class RectOffset
{
}
}
