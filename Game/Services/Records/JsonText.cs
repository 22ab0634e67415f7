using OrvunGame.Json;

namespace OrvunGame.Records
{
// The game's two ways through the mapper: a record to JSON text and back.
public class JsonText
{
    public JsonText()
    {
    }

    public static string Write<T>(T record)
    {
        return JsonObjectMapper.WriteText(record);
    }

    public static T Read<T>(string text)
    {
        return JsonObjectMapper.ParseAs<T>(text);
    }
}
}
