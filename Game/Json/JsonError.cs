using System;

namespace OrvunGame.Json
{
// Malformed input, misuse of the writer and failed mappings.
public class JsonError : Exception
{
    public JsonError()
    {
    }

    public JsonError(JsonGrammarSymbol token) : base(TokenMessage(token))
    {
    }

    public JsonError(JsonGrammarSymbol token, Exception inner) : base(TokenMessage(token), inner)
    {
    }

    public JsonError(int character) : base(CharacterMessage(character))
    {
    }

    public JsonError(int character, Exception inner) : base(CharacterMessage(character), inner)
    {
    }

    public JsonError(string message) : base(message)
    {
    }

    public JsonError(string message, Exception inner) : base(message, inner)
    {
    }

    static string TokenMessage(JsonGrammarSymbol token)
    {
        int code = (int)token;
        string shown = code < (int)JsonGrammarSymbol.NoSymbol ? Describe(code) : token.ToString();
        return String.Format("Invalid token {0} in the JSON text", shown);
    }

    static string CharacterMessage(int character)
    {
        if (character < 0)
            return "The JSON text ends too early";
        return String.Format("Invalid character {0} in the JSON text", Describe(character));
    }

    // Printable characters as themselves, the others by code, so that the message stays readable.
    static string Describe(int code)
    {
        if (code > 32 && code < 127)
            return "'" + (char)code + "'";
        return String.Format("U+{0:X4}", code);
    }
}
}
