using System;

namespace OrvunEngine
{
// Records, as text, the rule by which a method's result type follows from its arguments.
public class TypeRuleAttribute : Attribute
{
    readonly string m_Rule;

    public TypeRuleAttribute(TypeRule rule)
    {
        m_Rule = rule.ToString();
    }

    public TypeRuleAttribute(string rule)
    {
        m_Rule = rule;
    }

    public override string ToString()
    {
        return m_Rule;
    }
}
}
