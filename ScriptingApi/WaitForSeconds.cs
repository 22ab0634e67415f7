namespace OrvunEngine
{
// Resumes the coroutine after the given seconds of game time.
public sealed class WaitForSeconds : YieldInstruction
{
    internal float seconds;

    public WaitForSeconds(float seconds)
    {
        this.seconds = seconds;
    }
}
}
