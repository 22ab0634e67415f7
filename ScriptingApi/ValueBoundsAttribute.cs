using System;

namespace OrvunEngine
{
// Marks a field with the range its value keeps, lower bound first.
[AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
public sealed class ValueBoundsAttribute : Attribute
{
    public readonly float min;
    public readonly float max;

    public ValueBoundsAttribute(float min, float max)
    {
        this.min = min;
        this.max = max;
    }
}
}
