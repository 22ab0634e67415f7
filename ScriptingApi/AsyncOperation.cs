namespace OrvunEngine
{
public class AsyncOperation
{
}
}
