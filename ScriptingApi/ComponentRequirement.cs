using System;

namespace OrvunEngine
{
[AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
public sealed class ComponentRequirement : Attribute
{
    public Type requiredType0;
    public Type requiredType1;
    public Type requiredType2;

    public ComponentRequirement(Type requiredComponent)
    {
        requiredType0 = requiredComponent;
    }

    public ComponentRequirement(Type requiredComponent, Type requiredComponent2)
    {
        requiredType0 = requiredComponent;
        requiredType1 = requiredComponent2;
    }

    public ComponentRequirement(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
    {
        requiredType0 = requiredComponent;
        requiredType1 = requiredComponent2;
        requiredType2 = requiredComponent3;
    }
}
}
