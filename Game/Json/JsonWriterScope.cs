namespace OrvunGame.Json
{
// One open level of a writer: the top level, or an array or object being written.
public class JsonWriterScope
{
    public int ItemCount;
    public bool InArray;
    public bool InObject;
    public bool AwaitingValue;
    public int NameWidth;
}
}
