using System;
using System.Reflection;

namespace OrvunGame.Json
{
// One member of a record: a property or a field, with the type of its value.
public struct PropertyMetadata
{
    public MemberInfo Info;
    public bool IsField;
    public Type Type;
}
}
