namespace OrvunEngine
{
// Handed unchanged to the loading thread.
public enum ThreadPriority
{
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
}
}
