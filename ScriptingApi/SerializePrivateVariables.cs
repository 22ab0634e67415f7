using System;

namespace OrvunEngine
{
public sealed class SerializePrivateVariables : Attribute
{
}
}
