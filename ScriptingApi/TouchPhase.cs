namespace OrvunEngine
{
// A touch's phase in the frame, in the platform's numbering.
public enum TouchPhase
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
}
}
