using System;

namespace OrvunEngine
{
public sealed class SerializeField : Attribute
{
}
}
