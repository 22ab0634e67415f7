namespace OrvunGame.Json
{
public delegate void ExporterFunc(object value, JsonWriter writer);

public delegate void ExporterFunc<T>(T value, JsonWriter writer);
}
