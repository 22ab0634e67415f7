namespace OrvunEngine
{
// How a cursor should be drawn; passed on to the engine, which does not use it.
public enum CursorMode
{
    System = 0,
    Software = 1,
}
}
