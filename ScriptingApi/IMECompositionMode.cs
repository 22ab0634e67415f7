namespace OrvunEngine
{
// How an input method composes text; stored and returned unchanged.
public enum IMECompositionMode
{
    Auto = 0,
    On = 1,
    Off = 2,
}
}
