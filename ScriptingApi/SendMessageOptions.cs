namespace OrvunEngine
{
// Accepted by the message members; a message nobody receives is never reported.
public enum SendMessageOptions
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
}
}
