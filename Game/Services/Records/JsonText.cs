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

    // A reply that holds no JSON text, or a value its record cannot take, is refused as malformed.
    public static T Read<T>(string text)
    {
        JsonTokenReader reader = new JsonTokenReader(text);
        T record;
        try
        {
            record = JsonObjectMapper.ParseAs<T>(reader);
        }
        catch (OverflowException error)
        {
            throw new JsonError("A number in the JSON text is out of range for its field", error);
        }
        if (record == null && reader.TokenKind == JsonTokenKind.None)
            throw new JsonError("The text holds no JSON text");
        return record;
    }
}
}
