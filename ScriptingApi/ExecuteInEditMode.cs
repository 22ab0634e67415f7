using System;

namespace OrvunEngine
{
// Marks a script class that also runs outside play mode.
public sealed class ExecuteInEditMode : Attribute
{
}
}
