namespace OrvunEngine
{
// How a control takes part in keyboard focus.
public enum FocusType
{
    // No tabbing to it; its rectangle is not recorded.
    Plain = 0,
    // In the tab order, with its rectangle recorded.
    Keyboard = 1,
    // Never focused, and takes no pending control name.
    Passive = 2,
}
}
