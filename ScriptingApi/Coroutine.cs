namespace OrvunEngine
{
public class Coroutine
{
}
}
