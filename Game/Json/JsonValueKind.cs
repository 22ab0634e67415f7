namespace OrvunGame.Json
{
// The numbers are stored in values and used in every kind test.
public enum JsonValueKind
{
    Unset = 0,
    Object = 1,
    Array = 2,
    String = 3,
    Int32 = 4,
    Int64 = 5,
    Double = 6,
    Bool = 7,
}
}
