using System;

namespace OrvunEngine
{
public sealed class HideInInspector : Attribute
{
}
}
