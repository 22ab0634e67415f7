using System;

namespace OrvunEngine
{
// Thrown to leave the GUI pass early; the engine ends the pass and does not report it.
public sealed class ExitGUIException : Exception
{
}
}
