using System;
using System.IO;
using System.Text;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class JsonWriterTests
{
    static void WriteSample(JsonWriter writer)
    {
        writer.BeginObject();
        writer.WriteMemberName("a");
        writer.Write(1);
        writer.WriteMemberName("bb");
        writer.BeginArray();
        writer.Write(1);
        writer.Write(2);
        writer.EndArray();
        writer.EndObject();
    }

    [Test]
    public void PlainLayoutHasNoWhitespace()
    {
        JsonWriter writer = new JsonWriter();
        WriteSample(writer);
        Assert.AreEqual("{\"a\":1,\"bb\":[1,2]}", writer.ToString(), "text");
    }

    [Test]
    public void IndentedLayoutPutsEachItemOnItsLine()
    {
        JsonWriter writer = new JsonWriter();
        writer.Indented = true;
        WriteSample(writer);
        Assert.AreEqual("\n{\n    \"a\" : 1,\n    \"bb\" : [\n        1,\n        2\n    ]\n}", writer.ToString(), "text");

        JsonWriter empty = new JsonWriter();
        empty.Indented = true;
        empty.BeginArray();
        empty.EndArray();
        Assert.AreEqual("\n[\n]", empty.ToString(), "empty array");
    }

    [Test]
    public void ScalarTexts()
    {
        object[,] cases = {
            {3.0, "3.0"},
            {0.5, "0.5"},
            {1e20, "1E+20"},
            {1e-5, "1E-05"},
            {0.0001, "0.0001"},
            {123456789012345.0, "123456789012345.0"},
            {1234567890123456.0, "1.23456789012346E+15"},
            {0.1 + 0.2, "0.3"},
            {-7, "-7"},
            {Int64.MinValue, "-9223372036854775808"},
            {UInt64.MaxValue, "18446744073709551615"},
            {12.5m, "12.5"},
            {true, "true"},
            {"tab\t vt\v \u00e9 / \" \\ \u007f \u0000 \uD83D\uDE00",
             "\"tab\\t vt\\u000B \\u00E9 / \\\" \\\\ \\u007F \\u0000 \\uD83D\\uDE00\""},
            {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            JsonWriter writer = new JsonWriter();
            writer.BeginArray();
            object value = cases[i, 0];
            if (value is double)
                writer.Write((double)value);
            else if (value is int)
                writer.Write((int)value);
            else if (value is long)
                writer.Write((long)value);
            else if (value is ulong)
                writer.Write((ulong)value);
            else if (value is decimal)
                writer.Write((decimal)value);
            else if (value is bool)
                writer.Write((bool)value);
            else
                writer.Write((string)value);
            writer.EndArray();
            Assert.AreEqual("[" + cases[i, 1] + "]", writer.ToString(), JsonTestText.Escaped(value.ToString()));
        }
        JsonWriter nulls = new JsonWriter();
        nulls.BeginArray();
        nulls.Write((string)null);
        nulls.EndArray();
        Assert.AreEqual("[null]", nulls.ToString(), "a missing string");
    }

    // JSON has no text for them: whatever stood in their place would be refused by a reader.
    [Test]
    public void NaNAndTheInfinitiesAreRefused()
    {
        foreach (double value in new[] { Double.NaN, Double.PositiveInfinity, Double.NegativeInfinity })
        {
            JsonWriter writer = new JsonWriter();
            writer.BeginArray();
            writer.ValidateOrder = false;
            Assert.Throws<JsonError>(() => writer.Write(value));
            writer.Write(1);
            writer.EndArray();
            Assert.AreEqual("[1]", writer.ToString(), value.ToString());
        }
    }

    [Test]
    public void CallsOutOfOrderAreRefused()
    {
        Action<JsonWriter>[] misuses = {
            w => w.Write(1),
            w => { w.BeginObject(); w.EndObject(); w.BeginObject(); },
            w => { w.BeginArray(); w.WriteMemberName("a"); },
            w => { w.BeginObject(); w.WriteMemberName("a"); w.WriteMemberName("b"); },
            w => { w.BeginObject(); w.WriteMemberName("a"); w.EndObject(); },
            w => { w.BeginObject(); w.EndArray(); },
            w => { w.BeginObject(); w.Write("x"); },
            w => { w.BeginObject(); w.BeginArray(); },
            w => w.EndArray(),
        };
        for (int i = 0; i < misuses.Length; ++i)
        {
            JsonWriter writer = new JsonWriter();
            Assert.Throws<JsonError>(() => misuses[i](writer));
        }
    }

    [Test]
    public void WithoutValidationAScalarStandsAlone()
    {
        JsonWriter writer = new JsonWriter();
        writer.ValidateOrder = false;
        writer.Write(5);
        Assert.AreEqual("5", writer.ToString(), "text");
        writer.EndArray();
        writer.EndObject();
        Assert.AreEqual("5]}", writer.ToString(), "closers past the top level");
    }

    [Test]
    public void ResetStartsANewText()
    {
        JsonWriter writer = new JsonWriter();
        WriteSample(writer);
        writer.Reset();
        writer.BeginArray();
        writer.EndArray();
        Assert.AreEqual("[]", writer.ToString(), "text after reset");
    }

    [Test]
    public void IndentWidthRescalesTheIndentation()
    {
        JsonWriter writer = new JsonWriter();
        writer.Indented = true;
        writer.BeginArray();
        writer.BeginArray();
        writer.IndentWidth = 2;
        writer.Write(1);
        Assert.AreEqual("\n[\n    [\n    1", writer.ToString(), "8 spaces become 4");

        // A width of 0 leaves nothing to divide by.
        JsonWriter zero = new JsonWriter();
        zero.Indented = true;
        zero.BeginArray();
        zero.IndentWidth = 0;
        zero.IndentWidth = 3;
        zero.BeginArray();
        zero.Write(1);
        Assert.AreEqual("\n[\n[\n   1", zero.ToString(), "from width 0");
    }

    [Test]
    public void WritesIntoTheCallersSink()
    {
        StringBuilder builder = new StringBuilder();
        JsonWriter writer = new JsonWriter(builder);
        WriteSample(writer);
        Assert.AreEqual("", writer.ToString(), "writer's own text");
        Assert.AreEqual("{\"a\":1,\"bb\":[1,2]}", builder.ToString(), "builder");
        Assert.IsTrue(writer.Output != null, "output");

        StringWriter sink = new StringWriter();
        new JsonWriter(sink).BeginArray();
        Assert.AreEqual("[", sink.ToString(), "sink");
        Assert.AreEqual("writer", Assert.Throws<ArgumentNullException>(() => new JsonWriter((TextWriter)null)).ParamName,
                        "missing sink");
    }
}
}
