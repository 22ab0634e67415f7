using System;

namespace OrvunEngine
{
// Marks a text field with the number of lines it is edited in.
[AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
public sealed class TextLinesAttribute : Attribute
{
    public readonly int lines;

    public TextLinesAttribute()
    {
        lines = 3;
    }

    public TextLinesAttribute(int lines)
    {
        this.lines = lines;
    }
}
}
