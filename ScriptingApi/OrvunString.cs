using System;

namespace OrvunEngine
{
// The composite formatting behind the text forms of the math value types.
public sealed class OrvunString
{
    public static string Format(string format, params object[] args)
    {
        return String.Format(format, args);
    }
}
}
