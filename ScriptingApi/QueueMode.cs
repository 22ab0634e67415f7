namespace OrvunEngine
{
// A queued state waits for the others to finish, or starts at once (any value but 0).
public enum QueueMode
{
    AfterOthers = 0,
    AtOnce = 2,
}
}
