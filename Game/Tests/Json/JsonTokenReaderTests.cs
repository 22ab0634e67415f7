using System;
using System.IO;
using System.Text;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class JsonTokenReaderTests
{
    const string kIncomplete = "error(The JSON text ends before its last array, object or string is closed)";

    static string Invalid(string shown)
    {
        return "error(Invalid character " + shown + " in the JSON text)";
    }

    static string InvalidToken(string shown)
    {
        return "error(Invalid token " + shown + " in the JSON text)";
    }

    static string OutOfRange(string number)
    {
        return "error(The number " + number + " in the JSON text is out of range or incomplete)";
    }

    static void Check(string[,] cases)
    {
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], JsonTestText.ReaderTokens(cases[i, 0]), JsonTestText.Escaped(cases[i, 0]));
    }

    // A trailing "." marks the token that ends a complete text.
    [Test]
    public void ValidTexts()
    {
        Check(new string[,] {
            {"{}", "{ }. end"},
            {"[]", "[ ]. end"},
            {"{\"a\":[1,true]}", "{ name:a [ int:1 bool:true ] }. end"},
            {"[{\"a\":{}},[[]],{\"b\":[null,\"x\"]}]",
             "[ { name:a { } } [ [ ] ] { name:b [ null string:x ] } ]. end"},
            {"{'a':'b'}", "{ name:a string:b }. end"},
            {"/* lead */ [1, // one\n 2] // tail", "[ int:1 int:2 ]. end"},
            {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\"]", "[ string:\"\\/\\u0008\\u000C\\u000A\\u000D\\u0009A ]. end"},
            {"[\"\\uD83D\\uDE00\"]", "[ string:\\uD83D\\uDE00 ]. end"},
            {" \t\n\v\f\r[ \t\n\v\f\r1 \t\n\v\f\r] \t\n\v\f\r", "[ int:1 ]. end"},
            {"{}[]", "{ }. [ ]. end"},
            {"[\"\"]", "[ string: ]. end"},
        });
    }

    [Test]
    public void Numbers()
    {
        Check(new string[,] {
            {"[5,5.0,5e0,3000000000,-3000000000]", "[ int:5 double:5 double:5 long:3000000000 long:-3000000000 ]. end"},
            {"[2147483647]", "[ int:2147483647 ]. end"},
            {"[-2147483648]", "[ int:-2147483648 ]. end"},
            {"[2147483648]", "[ long:2147483648 ]. end"},
            {"[9223372036854775807]", "[ long:9223372036854775807 ]. end"},
            {"[-9223372036854775807]", "[ long:-9223372036854775807 ]. end"},
            {"[-9223372036854775808]", "[ long:-9223372036854775808 ]. end"},
            {"[9223372036854775808]", "[ " + OutOfRange("9223372036854775808")},
            {"[12345678901234567890]", "[ " + OutOfRange("12345678901234567890")},
            {"[1e+]", "[ " + OutOfRange("1e+")},
            {"[1e400]", "[ " + OutOfRange("1e400")},
            {"[-1e400]", "[ " + OutOfRange("-1e400")},
            {"[1e-400]", "[ double:0 ]. end"},
            {"[01]", Invalid("'1'")},
            {"[.5]", Invalid("'.'")},
            {"[+1]", Invalid("'+'")},
            {"[NaN]", Invalid("'N'")},
            {"[Infinity]", Invalid("'I'")},
            {"[1.5E+3,2e-2]", "[ double:1500 double:0.02 ]. end"},
        });
    }

    [Test]
    public void MinusZeroKeepsItsSign()
    {
        JsonTokenReader reader = new JsonTokenReader("[-0.0]");
        reader.Read();
        reader.Read();
        Assert.AreEqual(JsonTokenKind.Double, reader.TokenKind, "kind");
        Assert.AreEqual(Double.NegativeInfinity, 1.0 / (double)reader.TokenValue, "1 / value");
    }

    // Lone and reversed surrogate halves are delivered as written.
    [Test]
    public void Strings()
    {
        Check(new string[,] {
            {"[\"\\uD800\"]", "[ string:\\uD800 ]. end"},
            {"[\"\\uDC00x\"]", "[ string:\\uDC00x ]. end"},
            {"[\"\\uDE00\\uD83D\"]", "[ string:\\uDE00\\uD83D ]. end"},
            {"[\"open", "[ " + kIncomplete},
            {"[\"a\"", "[ " + kIncomplete},
            {"['a\"b']", "[ string:a\"b ]. end"},
        });
    }

    [Test]
    public void Structure()
    {
        Check(new string[,] {
            {"[1,]", "[ int:1 " + InvalidToken("']'")},
            {"{\"a\":1,}", "{ name:a int:1 " + InvalidToken("'}'")},
            {"{\"a\"}", "{ name:a " + InvalidToken("'}'")},
            {"{a:1}", Invalid("'a'")},
            {"[1 2]", "[ int:1 " + InvalidToken("Number")},
            {"]", InvalidToken("']'")},
            {"{\"a\":1]", "{ name:a int:1 " + InvalidToken("']'")},
            {"5 ", InvalidToken("Number")},
            {"\"a\" ", InvalidToken("'\"'")},
            {"true ", InvalidToken("TrueLiteral")},
            {"\uFEFF{}", Invalid("U+FEFF")},
            {"[1,2", "[ int:1 " + kIncomplete},
            {"{\"a\":", "{ name:a " + kIncomplete},
            {"[[]", "[ [ " + kIncomplete},
            {"{\"a\" 1}", "{ name:a " + InvalidToken("Number")},
            {"{,}", "{ " + InvalidToken("','")},
            {"[:]", "[ " + InvalidToken("':'")},
        });
    }

    [Test]
    public void NothingToReadIsNoError()
    {
        Check(new string[,] {
            {"", "end"},
            {" \n\t ", "end"},
            {"/* a */ // b\n", "end"},
            {"// only", "end"},
        });
    }

    // A number the input ends on is no JSON text, as one followed by a space is not.
    [Test]
    public void ABareNumberAtTheEndIsRefused()
    {
        const string kBare = "error(The input ends with a number outside any array or object)";
        Check(new string[,] {
            {"42", kBare},
            {"-0.1", kBare},
            {"0", "error(The JSON text ends too early)"},
            {"1e5", kBare},
            {"[1] 42", "[ int:1 ]. " + kBare},
            {"42 ", InvalidToken("Number")},
            {"[1]", "[ int:1 ]. end"},
        });
    }

    [Test]
    public void TrailingTextIsMetByTheNextRead()
    {
        JsonTokenReader reader = new JsonTokenReader("{} x");
        Assert.IsTrue(reader.Read(), "object start");
        Assert.IsTrue(reader.Read(), "object end");
        Assert.AreEqual(JsonTokenKind.ObjectEnd, reader.TokenKind, "kind");
        Assert.IsTrue(reader.AtEndOfText, "at end of text");
        JsonError error = Assert.Throws<JsonError>(() => reader.Read());
        Assert.Contains("'x'", error.Message);
    }

    [Test]
    public void ReadingGoesOnAfterTheEndOfInput()
    {
        JsonTokenReader reader = new JsonTokenReader("[]");
        Assert.AreEqual("[ ]. end", JsonTestText.ReaderTokens(reader), "tokens");
        Assert.IsTrue(reader.AtEndOfInput, "at end of input");
        Assert.IsTrue(!reader.Read(), "a further read");
    }

    [Test]
    public void ReadsFromATextReaderAndClosesOnlyItsOwn()
    {
        StringReader source = new StringReader("[1]");
        JsonTokenReader reader = new JsonTokenReader(source);
        Assert.AreEqual("[ int:1 ]. end", JsonTestText.ReaderTokens(reader), "tokens");
        Assert.AreEqual(-1, source.Read(), "source still open and drained");

        StringReader owned = new StringReader("[2] tail");
        JsonTokenReader owner = new JsonTokenReader(owned, true);
        owner.Read();
        owner.Close();
        Assert.IsTrue(owner.AtEndOfInput, "closed");
        Assert.IsTrue(!owner.Read(), "read after close");
        Assert.Throws<ObjectDisposedException>(() => owned.Read());
    }

    [Test]
    public void TheSwitchesReachTheLexer()
    {
        JsonTokenReader reader = new JsonTokenReader("['a']");
        Assert.IsTrue(reader.SingleQuotesAllowed && reader.CommentsAllowed && reader.SkipUnmatchedMembers, "defaults");
        reader.SingleQuotesAllowed = false;
        Assert.AreEqual(Invalid("'''"), JsonTestText.ReaderTokens(reader), "single quotes off");
        JsonTokenReader commented = new JsonTokenReader("[/**/1]");
        commented.CommentsAllowed = false;
        Assert.AreEqual(Invalid("'/'"), JsonTestText.ReaderTokens(commented), "comments off");
    }

    [Test]
    public void AMissingSourceIsRefused()
    {
        Assert.AreEqual("text", Assert.Throws<ArgumentNullException>(() => new JsonTokenReader((string)null)).ParamName,
                        "from a string");
        Assert.AreEqual("reader", Assert.Throws<ArgumentNullException>(() => new JsonTokenReader((TextReader)null)).ParamName,
                        "from a reader");
    }
}
}
