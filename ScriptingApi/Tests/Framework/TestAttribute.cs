using System;

namespace OrvunEngine.Testing
{
// Marks a public parameterless instance method of a test class as one test.
[AttributeUsage(AttributeTargets.Method)]
public sealed class TestAttribute : Attribute
{
}
}
