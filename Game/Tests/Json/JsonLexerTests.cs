using System;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class JsonLexerTests
{
    const string kEnds = "error(The JSON text ends too early)";

    static string Invalid(string shown)
    {
        return "error(Invalid character " + shown + " in the JSON text)";
    }

    [Test]
    public void TokensOfTheStateTable()
    {
        string[,] cases = {
            {"[1,2]", "[ N:1 , N:2 ] end"},
            {"'abc'", "\" S:abc \" end"},
            {"/* block */[// line\n1]", "[ N:1 ] end"},
            {"\"\\u0041\\t\"", "\" S:A\\u0009 \" end"},
            {"\"\\x\"", "\" " + Invalid("'x'")},
            {"01", Invalid("'1'")},
            {"-a", Invalid("'a'")},
            {"[1e+,", "[ N:1e+ , end"},
            {"tru", kEnds},
            {"[1", "[ end"},
            {"\v[\f1\r]\t", "[ N:1 ] end"},
            {"[true,false,null]", "[ true , false , null ] end"},
            {"{\"a\":-0.5e-3}", "{ \" S:a \" : N:-0.5e-3 } end"},
            {"[0.]", "[ " + Invalid("']'")},
            {"[.5]", "[ " + Invalid("'.'")},
            {"[1.5e]", "[ " + Invalid("']'")},
            {"\"a'b\"", "\" S:a'b \" end"},
            {"'a\"b'", "\" S:a\"b \" end"},
            {"'\\''", "\" S:' \" end"},
            {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\'\"", "\" S:\"\\/\\u0008\\u000C\\u000A\\u000D\\u0009' \" end"},
            {"\"\\u00e9\\u00C9\"", "\" S:\\u00E9\\u00C9 \" end"},
            {"\"\\u12g4\"", "\" " + Invalid("'g'")},
            {"\"open", "\" end"},
            {"/* open", "end"},
            {"/x", Invalid("'x'")},
            {"/**/ /***/ /* * */[]", "[ ] end"},
            {"\uFEFF[]", Invalid("U+FEFF")},
            {"nul", kEnds},
            {"fals", kEnds},
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], JsonTestText.LexerTokens(cases[i, 0]), JsonTestText.Escaped(cases[i, 0]));
    }

    [Test]
    public void TheExtensionsCanBeSwitchedOff()
    {
        Assert.AreEqual(Invalid("'''"), JsonTestText.LexerTokens("'abc'", true, false), "single quotes off");
        Assert.AreEqual(Invalid("'/'"), JsonTestText.LexerTokens("/* c */[1]", false, true), "comments off");
        Assert.AreEqual("[ " + Invalid("'/'"), JsonTestText.LexerTokens("[// c\n1]", false, true), "comments off after a token");
    }

    // Both extensions off is strict JSON: a vertical tab or form feed is no whitespace and a raw
    // control character may not stand in a string. With the defaults both are read as before.
    [Test]
    public void StrictTextHasJsonsOwnWhitespaceAndNoRawControlCharacters()
    {
        string[,] cases = {
            {"[\f1]", "[ " + Invalid("U+000C"), "[ N:1 ] end"},
            {"\v[1]", Invalid("U+000B"), "[ N:1 ] end"},
            {"[1\f]", "[ " + Invalid("U+000C"), "[ N:1 ] end"},
            {"[\"a\u0001b\"]", "[ \" " + Invalid("U+0001"), "[ \" S:a\\u0001b \" ] end"},
            {"[\"a\tb\"]", "[ \" " + Invalid("U+0009"), "[ \" S:a\\u0009b \" ] end"},
            {" \t\r\n[\"a\\tb\"] ", "[ \" S:a\\u0009b \" ] end", "[ \" S:a\\u0009b \" ] end"},
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            string shown = JsonTestText.Escaped(cases[i, 0]);
            Assert.AreEqual(cases[i, 1], JsonTestText.LexerTokens(cases[i, 0], false, false), "strict " + shown);
            Assert.AreEqual(cases[i, 2], JsonTestText.LexerTokens(cases[i, 0]), "defaults " + shown);
        }
    }

    [Test]
    public void AMissingSourceIsRefused()
    {
        ArgumentNullException error = Assert.Throws<ArgumentNullException>(() => new JsonLexer(null));
        Assert.AreEqual("source", error.ParamName, "parameter");
    }
}
}
