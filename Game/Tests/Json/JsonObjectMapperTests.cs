using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;
using System.Threading;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class MapperSample
{
    public int number { get; set; }
    public string text { get; set; }
    public int readOnly { get { return 42; } }
    public int writeOnly { set { } }
    public int this[int index] { get { return index; } }
    public double ratio;
    public short small;
    public char letter;
    public byte octet;
    public long wide;
    public MapperKind kind;
    public DateTime when;
    public List<int> numbers = new List<int>();
}

public enum MapperKind
{
    First = 1,
    Second = 2,
}

public class MapperBase
{
    public int baseProperty { get; set; }
    public int baseField;
}

public class MapperDerived : MapperBase
{
    public int ownField;
    public int ownProperty { get; set; }
}

public class MapperNullable
{
    public int? maybe;
}

public class MapperTree
{
    public List<MapperTree> children = new List<MapperTree>();
}

public class MapperHolder<T>
{
    public T held;
    public int tag { get; set; }
}

public class JsonObjectMapperTests
{
    static string Nested(string open, string close, int levels, string inner = "")
    {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < levels; ++i)
            text.Append(open);
        text.Append(inner);
        for (int i = 0; i < levels; ++i)
            text.Append(close);
        return text.ToString();
    }

    [Test]
    public void NullReadsAsNullOnlyIntoClasses()
    {
        // A bare scalar is no JSON text for the reader, null included.
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("null"));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<int>("null"));
        Assert.IsTrue(JsonObjectMapper.ParseAs<List<MapperSample>>("[null]")[0] == null, "record");
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<List<int>>("[null]"));
        Assert.IsTrue(JsonObjectMapper.ParseAs<MapperSample>("{\"text\":null}").text == null, "text member");
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"number\":null}"));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperNullable>("{\"maybe\":null}"));
        Assert.IsTrue(JsonObjectMapper.ParseData("[null]")[0] == null, "value tree");
    }

    [Test]
    public void ATextOfNoValueIsRefusedAsNoJsonText()
    {
        // Empty, or white space only: no token at all, refused as a bare scalar is.
        foreach (string text in new[] { "", " ", "  \t\r\n " })
        {
            Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>(text));
            Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>(new StringReader(text)));
            Assert.Throws<JsonError>(() => JsonObjectMapper.ParseData(text));
            Assert.Throws<JsonError>(() => JsonObjectMapper.ParseData(new StringReader(text)));
        }
        Assert.AreEqual(0, JsonObjectMapper.ParseAs<MapperSample>(" {} ").number, "spaces around a text");
    }

    [Test]
    public void ArraysIntoListsAndArrays()
    {
        List<JsonData> items = JsonObjectMapper.ParseAs<List<JsonData>>("[1,null,2]");
        Assert.AreEqual(3, items.Count, "count");
        Assert.IsTrue(items[1] == null, "null item");
        Assert.AreEqual(2, (int)items[2], "last item");
        Assert.AreEqual(0, JsonObjectMapper.ParseAs<List<int>>("[]").Count, "empty list");
        int[] array = JsonObjectMapper.ParseAs<int[]>("[4,5,6]");
        Assert.AreEqual(3, array.Length, "array length");
        Assert.AreEqual(6, array[2], "array item");
        Assert.AreEqual("x", JsonObjectMapper.ParseAs<ArrayList>("[\"x\"]")[0], "untyped list element");
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("[1]"));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<List<int>>("[1.5]"));
    }

    [Test]
    public void UnknownMembersAreSkippedWholeUnlessAsked()
    {
        MapperSample sample = JsonObjectMapper.ParseAs<MapperSample>(
            "{\"extra\":{\"deep\":[1,{\"x\":[]}]},\"number\":3,\"more\":[[],{}],\"text\":\"t\"}");
        Assert.AreEqual(3, sample.number, "number after a skipped object");
        Assert.AreEqual("t", sample.text, "text after a skipped array");
        JsonTokenReader strict = new JsonTokenReader("{\"extra\":1}");
        strict.SkipUnmatchedMembers = false;
        JsonError error = Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>(strict));
        Assert.Contains("extra", error.Message);
    }

    [Test]
    public void ScalarConversions()
    {
        MapperSample sample = JsonObjectMapper.ParseAs<MapperSample>(
            "{\"ratio\":2,\"small\":-3,\"letter\":\"q\",\"octet\":255,\"kind\":7,\"readOnly\":5}");
        Assert.AreEqual(2.0, sample.ratio, "integer into double");
        Assert.AreEqual((short)-3, sample.small, "integer into short");
        Assert.AreEqual('q', sample.letter, "one-character string into char");
        Assert.AreEqual((byte)255, sample.octet, "byte");
        Assert.AreEqual((MapperKind)7, sample.kind, "a number that names no enumerator");
        Assert.AreEqual(42, sample.readOnly, "read-only property consumed and unchanged");
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"wide\":1}"));
        Assert.Throws<OverflowException>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"octet\":300}"));
        Assert.Throws<FormatException>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"letter\":\"qq\"}"));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"number\":\"1\"}"));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"number\":true}"));
    }

    // A scalar made by its default constructor would stand for an object the text never held.
    [Test]
    public void AnObjectIsNoScalar()
    {
        foreach (string text in new[] { "{\"number\":{}}", "{\"text\":{\"a\":1}}", "{\"kind\":{}}", "{\"when\":{}}",
                                        "{\"numbers\":{}}", "{\"numbers\":{\"Capacity\":9}}" })
            Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>(text));
    }

    [Test]
    public void RecordsWritePropertiesThenFieldsOwnBeforeBase()
    {
        MapperSample sample = new MapperSample();
        sample.number = 1;
        sample.small = 7;
        sample.kind = MapperKind.Second;
        sample.when = new DateTime(2026, 12, 28, 7, 5, 9);
        sample.numbers.Add(3);
        sample.wide = 5000000000;
        Assert.AreEqual("{\"number\":1,\"text\":null,\"readOnly\":42,\"ratio\":0.0,\"small\":7,\"letter\":\"\\u0000\"," +
                        "\"octet\":0,\"wide\":5000000000,\"kind\":2,\"when\":\"12/28/2026 07:05:09\",\"numbers\":[3]}",
                        JsonObjectMapper.WriteText(sample), "sample");
        MapperSample back = JsonObjectMapper.ParseAs<MapperSample>(JsonObjectMapper.WriteText(sample));
        Assert.AreEqual(sample.when, back.when, "date-time reads back");

        MapperDerived derived = new MapperDerived();
        derived.ownProperty = 1;
        derived.baseProperty = 2;
        derived.ownField = 3;
        derived.baseField = 4;
        Assert.AreEqual("{\"ownProperty\":1,\"baseProperty\":2,\"ownField\":3,\"baseField\":4}",
                        JsonObjectMapper.WriteText(derived), "derived");
    }

    [Test]
    public void ScalarsListsAndDictionariesWriteAsJson()
    {
        Dictionary<string, object> dictionary = new Dictionary<string, object>();
        dictionary["a"] = new[] { 1, 2 };
        dictionary["b"] = null;
        dictionary["c"] = 2.5;
        Assert.AreEqual("{\"a\":[1,2],\"b\":null,\"c\":2.5}", JsonObjectMapper.WriteText(dictionary), "dictionary");
        Assert.Throws<JsonError>(() => JsonObjectMapper.WriteText("x"));
        Assert.AreEqual("[4294967295,18446744073709551615,-1]",
                        JsonObjectMapper.WriteText(new object[] { UInt32.MaxValue, UInt64.MaxValue, (sbyte)-1 }), "widths");
        Dictionary<string, int> counts = JsonObjectMapper.ParseAs<Dictionary<string, int>>("{\"Count\":5,\"Keys\":6}");
        Assert.AreEqual(5, counts["Count"], "a dictionary's own property names are entries");
        Assert.AreEqual(2, counts.Count, "entries");
        Assert.Throws<InvalidCastException>(() => JsonObjectMapper.WriteText(new Hashtable { { 1, 2 } }));
    }

    [Test]
    public void CustomConversionsComeFirst()
    {
        try
        {
            JsonObjectMapper.AddExporter<short>((value, writer) => writer.Write("s" + value));
            JsonObjectMapper.AddImporter<string, short>(text => short.Parse(text.Substring(1)));
            MapperSample sample = new MapperSample();
            sample.small = 9;
            Assert.Contains("\"small\":\"s9\"", JsonObjectMapper.WriteText(sample));
            Assert.AreEqual((short)12, JsonObjectMapper.ParseAs<MapperSample>("{\"small\":\"s12\"}").small, "import");
        }
        finally
        {
            JsonObjectMapper.ClearExporters();
            JsonObjectMapper.ClearImporters();
        }
        Assert.Contains("\"small\":0", JsonObjectMapper.WriteText(new MapperSample()));
    }

    // Writing allows depths 0 to 100; reading allows 100 levels of arrays and objects.
    [Test]
    public void NestingDepthIsLimitedBothWays()
    {
        Assert.AreEqual(Nested("[", "]", 100), JsonObjectMapper.ParseData(Nested("[", "]", 100)).ToJsonText(), "100 read");
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseData(Nested("[", "]", 101)));
        Type lists = typeof(int);
        for (int i = 0; i < 100; ++i)
            lists = typeof(List<>).MakeGenericType(lists);
        MethodInfo parse = typeof(JsonObjectMapper).GetMethod("ParseAs", new[] { typeof(string) }).MakeGenericMethod(lists);
        Assert.IsTrue(parse.Invoke(null, new object[] { Nested("[", "]", 100) }) != null, "100 levels into typed lists");
        TargetInvocationException refused = Assert.Throws<TargetInvocationException>(
            () => parse.Invoke(null, new object[] { Nested("[", "]", 100, "[]") }));
        Assert.IsTrue(refused.InnerException is JsonError, "101 levels into typed lists: " + refused.InnerException);
        string tree100 = "{\"children\":" + Nested("[{\"children\":", "}]", 49, "[]") + "}";
        Assert.IsTrue(JsonObjectMapper.ParseAs<MapperTree>(tree100) != null, "100 levels into records");
        string tree101 = "{\"children\":" + Nested("[{\"children\":", "}]", 49, "[[]]") + "}";
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperTree>(tree101));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"skipped\":" + Nested("[", "]", 100) + "}"));
        Assert.IsTrue(JsonObjectMapper.ParseAs<MapperSample>("{\"skipped\":" + Nested("[", "]", 99) + "}") != null,
                      "a skipped member at 100 levels");

        // 100,000 open brackets: refused long before the stack runs out.
        string deep = new string('[', 100000);
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseData(deep));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<List<JsonData>>(deep));
        Assert.Throws<JsonError>(() => JsonObjectMapper.ParseAs<MapperSample>("{\"skipped\":" + deep));

        ArrayList outer = new ArrayList();
        ArrayList inner = outer;
        for (int i = 0; i < 100; ++i)
        {
            ArrayList next = new ArrayList();
            inner.Add(next);
            inner = next;
        }
        Assert.AreEqual(Nested("[", "]", 101), JsonObjectMapper.WriteText(outer), "101 levels, the last at depth 100");
        inner.Add(1);
        Assert.Throws<JsonError>(() => JsonObjectMapper.WriteText(outer));
    }

    [Test]
    public void ValueTreesInsideLargerTextsKeepTheirCommas()
    {
        JsonData a = JsonObjectMapper.ParseData("{\"a\":1}");
        JsonData b = JsonObjectMapper.ParseData("[2]");
        Assert.AreEqual("[{\"a\":1},[2]]", JsonObjectMapper.WriteText(new List<JsonData> { a, b }), "two in a list");
        MapperHolder<JsonData> holder = new MapperHolder<JsonData>();
        holder.held = a;
        holder.tag = 3;
        Assert.AreEqual("{\"tag\":3,\"held\":{\"a\":1}}", JsonObjectMapper.WriteText(holder), "as a member");
        Dictionary<string, object> followed = new Dictionary<string, object>();
        followed["first"] = a;
        followed["second"] = 5;
        Assert.AreEqual("{\"first\":{\"a\":1},\"second\":5}", JsonObjectMapper.WriteText(followed), "followed by a member");
        Assert.AreEqual("{\"a\":1}", JsonObjectMapper.WriteText(a), "alone: its cached text");

        JsonWriter writer = new JsonWriter();
        writer.BeginArray();
        JsonObjectMapper.WriteInto(a, writer);
        JsonObjectMapper.WriteInto(a, writer);
        writer.EndArray();
        Assert.AreEqual("[{\"a\":1},{\"a\":1}]", writer.ToString(), "into a caller's writer");
    }

    [Test]
    public void WrappedParsesFillTheCallersValues()
    {
        IJsonWrapper wrapped = JsonObjectMapper.ParseWrapped(() => new JsonData(), "{\"a\":[true,\"s\",1.5,7,8000000000],\"a\":2}");
        Assert.AreEqual("{\"a\":2}", wrapped.ToJsonText(), "a repeated name replaces");
        Assert.IsTrue(JsonObjectMapper.ParseWrapped(() => new JsonDiscardWrapper(), "[1,[2],{\"x\":3}]") != null, "discarded");
        JsonData all = JsonObjectMapper.ParseData("[true,\"s\",1.5,7,8000000000,null,{}]");
        Assert.AreEqual("[true,\"s\",1.5,7,8000000000,null,{}]", all.ToJsonText(), "every kind");
        Assert.AreEqual(JsonValueKind.Int64, all[4].GetKind(), "64-bit");
    }

    // Fresh types met by several threads at once: the caches must give every thread the texts one
    // thread alone gives.
    [Test]
    public void ThreadsMappingFreshTypesAtOnceAgree()
    {
        Func<object>[] makers = {
            () => new MapperHolder<int> { held = 1, tag = 2 },
            () => new MapperHolder<string> { held = "s", tag = 2 },
            () => new MapperHolder<long> { held = 5000000000L, tag = 2 },
            () => new MapperHolder<double> { held = 0.5, tag = 2 },
            () => new MapperHolder<bool> { held = true, tag = 2 },
            () => new MapperHolder<short> { held = 3, tag = 2 },
            () => new MapperHolder<byte> { held = 4, tag = 2 },
            () => new MapperHolder<List<int>> { held = new List<int> { 1 }, tag = 2 },
            () => new MapperHolder<MapperHolder<int>> { held = new MapperHolder<int>(), tag = 2 },
            () => new MapperHolder<int[]> { held = new[] { 9 }, tag = 2 },
            () => new MapperHolder<MapperKind> { held = MapperKind.First, tag = 2 },
            () => new MapperHolder<char> { held = 'c', tag = 2 },
        };
        string[] expected = {
            "{\"tag\":2,\"held\":1}", "{\"tag\":2,\"held\":\"s\"}", "{\"tag\":2,\"held\":5000000000}", "{\"tag\":2,\"held\":0.5}",
            "{\"tag\":2,\"held\":true}", "{\"tag\":2,\"held\":3}", "{\"tag\":2,\"held\":4}", "{\"tag\":2,\"held\":[1]}",
            "{\"tag\":2,\"held\":{\"tag\":0,\"held\":0}}", "{\"tag\":2,\"held\":[9]}", "{\"tag\":2,\"held\":1}",
            "{\"tag\":2,\"held\":\"c\"}",
        };
        const int kThreads = 8;
        string[][] texts = new string[kThreads][];
        Exception[] failures = new Exception[kThreads];
        Thread[] threads = new Thread[kThreads];
        ManualResetEvent go = new ManualResetEvent(false);
        for (int t = 0; t < kThreads; ++t)
        {
            int index = t;
            threads[t] = new Thread(() => {
                go.WaitOne();
                try
                {
                    string[] mine = new string[makers.Length * 2];
                    for (int i = 0; i < makers.Length; ++i)
                    {
                        int pick = (i + index) % makers.Length;
                        object value = makers[pick]();
                        mine[pick] = JsonObjectMapper.WriteText(value);
                        object back = typeof(JsonObjectMapper).GetMethod("ParseAs", new[] { typeof(string) })
                                          .MakeGenericMethod(value.GetType()).Invoke(null, new object[] { mine[pick] });
                        mine[makers.Length + pick] = JsonObjectMapper.WriteText(back);
                    }
                    texts[index] = mine;
                }
                catch (Exception e)
                {
                    failures[index] = e;
                }
            });
            threads[t].Start();
        }
        go.Set();
        foreach (Thread thread in threads)
            thread.Join();
        for (int t = 0; t < kThreads; ++t)
        {
            Assert.IsTrue(failures[t] == null, "thread " + t + ": " + failures[t]);
            for (int i = 0; i < makers.Length; ++i)
            {
                Assert.AreEqual(expected[i], texts[t][i], "thread " + t + " writing " + i);
                Assert.AreEqual(expected[i], texts[t][makers.Length + i], "thread " + t + " reading back " + i);
            }
        }
    }
}
}
