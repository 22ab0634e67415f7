using System;

namespace OrvunGame.Json
{
// How a type acts as a JSON array.
public struct ArrayMetadata
{
    Type m_ElementType;

    public Type ElementType
    {
        get { return m_ElementType ?? typeof(JsonData); }
        set { m_ElementType = value; }
    }

    public bool IsArray;
    public bool IsList;
}
}
