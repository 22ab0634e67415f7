using System;

namespace OrvunEngine
{
// Thrown to leave the rest of a GUI pass; the pass ends without an error being logged.
public sealed class GUIExitException : Exception
{
    public GUIExitException() {}
}
}
