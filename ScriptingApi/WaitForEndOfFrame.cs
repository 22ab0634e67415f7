namespace OrvunEngine
{
// Resumes the coroutine once the frame has been rendered.
public sealed class WaitForEndOfFrame : YieldInstruction
{
}
}
