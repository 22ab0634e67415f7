namespace OrvunGame.Json
{
// The call-order checks of the writer.
public enum JsonWriterCheck
{
    CloseArray = 0,
    CloseObject = 1,
    NotInNamePosition = 2,
    NamePosition = 3,
    ValuePosition = 4,
}
}
