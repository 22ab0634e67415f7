namespace OrvunEngine
{
// The predefined rules of TypeRuleAttribute.
public enum TypeRule
{
    TypeNamedByFirstArgument,
    TypeNamedBySecondArgument,
    ArrayOfTypeNamedByFirstArgument,
    TypeOfFirstArgument,
}
}
