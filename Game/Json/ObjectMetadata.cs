using System;
using System.Collections.Generic;

namespace OrvunGame.Json
{
// How a type acts as a JSON object: its members by name, or the element type of a dictionary.
public struct ObjectMetadata
{
    Type m_ElementType;

    public Type ElementType
    {
        get { return m_ElementType ?? typeof(JsonData); }
        set { m_ElementType = value; }
    }

    public bool IsDictionary;
    public IDictionary<string, PropertyMetadata> Properties;
}
}
