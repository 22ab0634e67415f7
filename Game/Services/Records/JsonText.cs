using System;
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

    // A reply that holds no JSON text (the mapper refuses it), or a value its record cannot take,
    // is refused as malformed.
    public static T Read<T>(string text)
    {
        try
        {
            return JsonObjectMapper.ParseAs<T>(text);
        }
        catch (OverflowException error)
        {
            throw new JsonError("A number in the JSON text is out of range for its field", error);
        }
    }
}
}
