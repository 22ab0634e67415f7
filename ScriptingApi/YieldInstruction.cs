namespace OrvunEngine
{
// The base of the values a coroutine yields to say when it goes on.
public class YieldInstruction
{
}
}
