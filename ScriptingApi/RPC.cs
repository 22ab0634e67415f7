using System;

namespace OrvunEngine
{
// Marks a script method that remote peers may call.
[AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
public sealed class RPC : Attribute
{
}
}
