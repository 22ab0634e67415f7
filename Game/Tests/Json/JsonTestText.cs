using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using OrvunGame.Json;

namespace OrvunGameTests
{
// Token streams as short texts, so that a table of cases reads as input and expected tokens. An
// error ends the stream as "error(<message>)".
public static class JsonTestText
{
    public static string LexerTokens(string text, bool comments = true, bool singleQuotes = true)
    {
        JsonLexer lexer = new JsonLexer(new StringReader(text));
        lexer.CommentsAllowed = comments;
        lexer.SingleQuotesAllowed = singleQuotes;
        List<string> tokens = new List<string>();
        try
        {
            while (lexer.Advance())
                tokens.Add(LexerToken(lexer.Token, lexer.TokenText));
            tokens.Add("end");
        }
        catch (JsonError error)
        {
            tokens.Add("error(" + error.Message + ")");
        }
        return String.Join(" ", tokens.ToArray());
    }

    static string LexerToken(int token, string text)
    {
        switch ((JsonGrammarSymbol)token)
        {
        case JsonGrammarSymbol.Number:
            return "N:" + text;
        case JsonGrammarSymbol.StringChars:
            return "S:" + Escaped(text);
        case JsonGrammarSymbol.TrueLiteral:
            return "true";
        case JsonGrammarSymbol.FalseLiteral:
            return "false";
        case JsonGrammarSymbol.NullLiteral:
            return "null";
        }
        return ((char)token).ToString();
    }

    public static string ReaderTokens(string text)
    {
        return ReaderTokens(new JsonTokenReader(text));
    }

    public static string ReaderTokens(JsonTokenReader reader)
    {
        List<string> tokens = new List<string>();
        try
        {
            while (reader.Read())
                tokens.Add(ReaderToken(reader) + (reader.AtEndOfText ? "." : ""));
            tokens.Add("end");
        }
        catch (JsonError error)
        {
            tokens.Add("error(" + error.Message + ")");
        }
        return String.Join(" ", tokens.ToArray());
    }

    public static string ReaderToken(JsonTokenReader reader)
    {
        object value = reader.TokenValue;
        switch (reader.TokenKind)
        {
        case JsonTokenKind.ObjectStart:
            return "{";
        case JsonTokenKind.ObjectEnd:
            return "}";
        case JsonTokenKind.ArrayStart:
            return "[";
        case JsonTokenKind.ArrayEnd:
            return "]";
        case JsonTokenKind.MemberName:
            return "name:" + Escaped((string)value);
        case JsonTokenKind.String:
            return "string:" + Escaped((string)value);
        case JsonTokenKind.Int32:
            return "int:" + value;
        case JsonTokenKind.Int64:
            return "long:" + value;
        case JsonTokenKind.Double:
            return "double:" + ((double)value).ToString("R", System.Globalization.CultureInfo.InvariantCulture);
        case JsonTokenKind.Bool:
            return "bool:" + ((bool)value ? "true" : "false");
        case JsonTokenKind.Null:
            return "null";
        }
        return reader.TokenKind.ToString();
    }

    // Code units outside the printable ASCII range as \uXXXX, so that a failure shows them.
    public static string Escaped(string text)
    {
        if (text == null)
            return "(null)";
        StringBuilder shown = new StringBuilder();
        foreach (char c in text)
        {
            if (c >= 32 && c < 127)
                shown.Append(c);
            else
                shown.AppendFormat("\\u{0:X4}", (int)c);
        }
        return shown.ToString();
    }
}
}
