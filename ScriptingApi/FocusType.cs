namespace OrvunEngine
{
// Whether a control can take keyboard focus.
public enum FocusType
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
}
}
