namespace OrvunGame.Json
{
public enum JsonTokenKind
{
    None = 0,
    ObjectStart = 1,
    MemberName = 2,
    ObjectEnd = 3,
    ArrayStart = 4,
    ArrayEnd = 5,
    Int32 = 6,
    Int64 = 7,
    Double = 8,
    String = 9,
    Bool = 10,
    Null = 11,
}
}
