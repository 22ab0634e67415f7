using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Text;
using OrvunGame.Json;
using OrvunGame.Records;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class RecordTests
{
    static readonly Type[] kHelpers = { typeof(JsonText), typeof(ResultScoreOrder), typeof(OrderedEntryOrder), typeof(ReplyRecords) };

    static IEnumerable<Type> RecordTypes()
    {
        return typeof(JsonText).Assembly.GetTypes()
            .Where(t => t.Namespace == "OrvunGame.Records" && t.IsPublic && !kHelpers.Contains(t));
    }

    static string KindOf(Type type)
    {
        if (type == typeof(int))
            return "int32";
        if (type == typeof(long))
            return "int64";
        if (type == typeof(short))
            return "int16";
        if (type == typeof(bool))
            return "bool";
        if (type == typeof(double))
            return "double";
        if (type == typeof(string))
            return "text";
        if (type.IsGenericType && type.GetGenericTypeDefinition() == typeof(List<>))
            return "list of " + KindOf(type.GetGenericArguments()[0]);
        return type.Name;
    }

    static Type MemberType(Type record, string name)
    {
        PropertyInfo property = record.GetProperty(name);
        return property != null ? property.PropertyType : record.GetField(name).FieldType;
    }

    // The member names of the text a new record writes, in order.
    static List<string> WrittenNames(object record)
    {
        JsonTokenReader reader = new JsonTokenReader(JsonText.Write(record));
        List<string> names = new List<string>();
        int depth = 0;
        while (reader.Read())
        {
            if (reader.TokenKind == JsonTokenKind.ObjectStart || reader.TokenKind == JsonTokenKind.ArrayStart)
                ++depth;
            else if (reader.TokenKind == JsonTokenKind.ObjectEnd || reader.TokenKind == JsonTokenKind.ArrayEnd)
                --depth;
            else if (reader.TokenKind == JsonTokenKind.MemberName && depth == 1)
                names.Add((string)reader.TokenValue);
        }
        return names;
    }

    [Test]
    public void EveryRecordMatchesTheProtocolFile()
    {
        var listed = ProtocolFile.ReadRecords();
        var built = RecordTypes().ToDictionary(t => t.Name);
        foreach (string name in listed.Keys)
            Assert.IsTrue(built.ContainsKey(name), "the protocol file's " + name + " is a record of the game");
        foreach (Type type in built.Values)
        {
            Assert.IsTrue(listed.ContainsKey(type.Name), type.Name + " is in the protocol file");
            List<KeyValuePair<string, string>> members = listed[type.Name];
            Assert.AreEqual(String.Join(", ", members.Select(m => m.Key).ToArray()),
                            String.Join(", ", WrittenNames(Activator.CreateInstance(type)).ToArray()), type.Name + " names");
            foreach (var member in members)
                Assert.AreEqual(member.Value, KindOf(MemberType(type, member.Key)), type.Name + "." + member.Key);
        }
    }

    [Test]
    public void EveryBodyWritesItsFixedText()
    {
        var bodies = new object[,] {
            {new IdBody { id = 1 }, "{\"id\":1}"},
            {new IdTextBody { id = 1, text = "a" }, "{\"id\":1,\"text\":\"a\"}"},
            {new IdValueBody { id = 1, value = 3 }, "{\"id\":1,\"value\":3}"},
            {new IdPairBody { id = 1, secondId = 8000000000 }, "{\"id\":1,\"secondId\":8000000000}"},
            {new IdPairValueBody { id = 1, secondId = 2, value = 3 }, "{\"id\":1,\"secondId\":2,\"value\":3}"},
            {new IdValuePairBody { id = 1, value = 3, secondValue = -4 }, "{\"id\":1,\"value\":3,\"secondValue\":-4}"},
            {new IdTextValueBody { id = 1, text = "a", value = 3 }, "{\"id\":1,\"text\":\"a\",\"value\":3}"},
            {new IdValuePairTextBody { id = 1, value = 3, secondValue = 4, text = "a" },
             "{\"id\":1,\"value\":3,\"secondValue\":4,\"text\":\"a\"}"},
            {new IdValueTextPairBody { id = 1, value = 3, text = "a", secondText = "b" },
             "{\"id\":1,\"value\":3,\"text\":\"a\",\"secondText\":\"b\"}"},
            {new IdValueTextValueBody { id = 1, value = 3, text = "a", secondValue = 4 },
             "{\"id\":1,\"value\":3,\"text\":\"a\",\"secondValue\":4}"},
            {new ValuePairBody { value = 3, secondValue = 4 }, "{\"value\":3,\"secondValue\":4}"},
            {new StartupBody { text = "a" }, "{\"text\":\"a\"}"},
            {new LoginBody { value = 1, text = "account", secondText = "secret", thirdText = "device" },
             "{\"value\":1,\"text\":\"account\",\"secondText\":\"secret\",\"thirdText\":\"device\"}"},
            {new WebLoginBody { text = "a", secondText = "b" }, "{\"text\":\"a\",\"secondText\":\"b\"}"},
            {new TextTripleBody { text = "a", secondText = "b", thirdText = "c" },
             "{\"text\":\"a\",\"secondText\":\"b\",\"thirdText\":\"c\"}"},
            {new SessionBody { sessionNumber = 9 }, "{\"sessionNumber\":9}"},
            {new SessionValueTextBody { sessionNumber = 9, value = 3, text = "a" },
             "{\"value\":3,\"text\":\"a\",\"sessionNumber\":9}"},
            {new SessionIdBody { sessionNumber = 9, id = 1 }, "{\"id\":1,\"sessionNumber\":9}"},
            {new LocationBody { id = 1, latitude = 48.5, longitude = -2.0 },
             "{\"id\":1,\"latitude\":48.5,\"longitude\":-2.0}"},
            {new TallyBody { id = 1, entries = { new TallyEntry { id = 10, count = 2 }, new TallyEntry { id = 11, count = 0 } } },
             "{\"id\":1,\"entries\":[{\"id\":10,\"count\":2},{\"id\":11,\"count\":0}]}"},
            {new RecordingBody { id = 1, text = "a", short1 = -5, secondText = "b", value = 3 },
             "{\"id\":1,\"text\":\"a\",\"short1\":-5,\"secondText\":\"b\",\"value\":3}"},
            {new IdTextBody { id = 1 }, "{\"id\":1,\"text\":null}"},
            {new TallyBody(), "{\"id\":0,\"entries\":[]}"},
        };
        for (int i = 0; i < bodies.GetLength(0); ++i)
            Assert.AreEqual(bodies[i, 1], JsonText.Write(bodies[i, 0]), bodies[i, 0].GetType().Name);
    }

    static IEnumerable<Type> ReplyTypes()
    {
        return RecordTypes().Where(t => t.Name.EndsWith("Reply"));
    }

    static MethodInfo ReadOf(Type type)
    {
        return typeof(JsonText).GetMethod("Read").MakeGenericMethod(type);
    }

    static object Read(Type type, string text)
    {
        try
        {
            return ReadOf(type).Invoke(null, new object[] { text });
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    [Test]
    public void EveryReplyReadsFromAStatusAlone()
    {
        foreach (Type type in ReplyTypes())
        {
            object reply = Read(type, "{\"status\":0}");
            // A new record's lists are empty, not null, so the texts differ when a list went missing.
            Assert.AreEqual(JsonText.Write(Activator.CreateInstance(type)), JsonText.Write(reply), type.Name + " has only defaults");
        }
        NoticeReply notices = JsonText.Read<NoticeReply>("{\"status\":0}");
        Assert.IsTrue(notices.count != null && notices.count.count == 0 && notices.notices.Count == 0, "notice reply");
        FriendListReply friends = JsonText.Read<FriendListReply>("{\"status\":7}");
        Assert.AreEqual(7, friends.status, "status");
        Assert.AreEqual(0, friends.entries.Count, "entries");
    }

    // Sample JSON for a member kind, built from the protocol file's kinds: the n-th value of a text.
    class Sample
    {
        readonly Dictionary<string, List<KeyValuePair<string, string>>> m_Records;
        int m_Next;

        public Sample(Dictionary<string, List<KeyValuePair<string, string>>> records)
        {
            m_Records = records;
        }

        // full: every member, in the written order; sparse: every other member, in reverse, with
        // unknown members (nested ones too) between them.
        public void Values(string record, bool sparse, StringBuilder full, StringBuilder given)
        {
            List<KeyValuePair<string, string>> members = m_Records[record];
            var texts = new List<KeyValuePair<string, string>>();
            var defaults = new List<string>();
            for (int i = 0; i < members.Count; ++i)
            {
                StringBuilder valueFull = new StringBuilder();
                StringBuilder valueGiven = new StringBuilder();
                Value(members[i].Value, sparse, valueFull, valueGiven);
                texts.Add(new KeyValuePair<string, string>(valueFull.ToString(), valueGiven.ToString()));
                defaults.Add(Default(members[i].Value));
            }
            full.Append('{');
            given.Append("{\"unknown\":{\"deep\":[1,{\"status\":\"x\"}]}");
            for (int i = 0; i < members.Count; ++i)
            {
                bool present = !sparse || i % 2 == 0;
                full.Append(i == 0 ? "" : ",").Append('"').Append(members[i].Key).Append("\":")
                    .Append(present ? texts[i].Key : defaults[i]);
            }
            for (int i = members.Count - 1; i >= 0; --i)
            {
                if (sparse && i % 2 != 0)
                    continue;
                given.Append(",\"").Append(members[i].Key).Append("\":").Append(texts[i].Value);
                if (i % 3 == 0)
                    given.Append(",\"extra").Append(i).Append("\":[[],{\"a\":null}]");
            }
            full.Append('}');
            given.Append('}');
        }

        void Value(string kind, bool sparse, StringBuilder full, StringBuilder given)
        {
            int n = ++m_Next;
            string text;
            switch (kind)
            {
            case "int32":
                text = (n * 1000003).ToString();
                break;
            case "int16":
                text = (-n).ToString();
                break;
            case "bool":
                text = n % 2 == 0 ? "true" : "false";
                break;
            case "double":
                text = n + ".25";
                break;
            case "text":
                text = "\"t" + n + " \\u00e9\"";
                full.Append("\"t" + n + " \\u00E9\"");
                given.Append(text);
                return;
            case "int64":
                throw new InvalidOperationException("replies have no 64-bit members");
            default:
                if (kind.StartsWith("list of "))
                {
                    full.Append('[');
                    given.Append('[');
                    Value(kind.Substring(8), sparse, full, given);
                    full.Append(',');
                    given.Append(',');
                    Value(kind.Substring(8), sparse, full, given);
                    full.Append(']');
                    given.Append(']');
                }
                else
                {
                    Values(kind, sparse, full, given);
                }
                return;
            }
            full.Append(text);
            given.Append(text);
        }

        string Default(string kind)
        {
            switch (kind)
            {
            case "int32":
            case "int16":
                return "0";
            case "bool":
                return "false";
            case "double":
                return "0.0";
            case "text":
                return "null";
            }
            if (kind.StartsWith("list of "))
                return "[]";
            StringBuilder nested = new StringBuilder("{");
            List<KeyValuePair<string, string>> members = m_Records[kind];
            for (int i = 0; i < members.Count; ++i)
                nested.Append(i == 0 ? "" : ",").Append('"').Append(members[i].Key).Append("\":").Append(Default(members[i].Value));
            return nested.Append('}').ToString();
        }
    }

    [Test]
    public void EveryReplyReadsAFullAndASparseSample()
    {
        var records = ProtocolFile.ReadRecords();
        foreach (Type type in ReplyTypes())
        {
            foreach (bool sparse in new[] { false, true })
            {
                StringBuilder full = new StringBuilder();
                StringBuilder given = new StringBuilder();
                new Sample(records).Values(type.Name, sparse, full, given);
                Assert.AreEqual(full.ToString(), JsonText.Write(Read(type, given.ToString())),
                                type.Name + (sparse ? " sparse" : " full") + " from " + given);
            }
        }
    }

    [Test]
    public void AReplyWithTheWrongKindsFails()
    {
        Assert.Throws<JsonError>(() => JsonText.Read<ServerReply>("{\"status\":\"0\"}"));
        Assert.Throws<JsonError>(() => JsonText.Read<ServerReply>("{\"status\":{}}"));
        Assert.Throws<JsonError>(() => JsonText.Read<ServerReply>("{\"status\":3000000000}"));
        Assert.Throws<JsonError>(() => JsonText.Read<ServerReply>("{\"status\":0.0}"));
        Assert.Throws<JsonError>(() => JsonText.Read<FriendListReply>("{\"entries\":{}}"));
        Assert.Throws<JsonError>(() => JsonText.Read<FriendListReply>("{\"entries\":[1]}"));
        JsonError outOfRange =
            Assert.Throws<JsonError>(() => JsonText.Read<PlayerListReply>("{\"entries\":[{\"short1\":40000}]}"));
        Assert.IsTrue(outOfRange.InnerException is OverflowException, "the conversion's error is kept inside");
        Assert.Throws<JsonError>(() => JsonText.Read<LoginReply>("{\"status\":0,"));
    }

    // A reply with no JSON text in it is malformed, not an empty record.
    [Test]
    public void AReplyWithoutAJsonTextFails()
    {
        foreach (string text in new[] { "", " \n", "42", "-0.1", "null", "/* c */" })
        {
            JsonError refused = null;
            try
            {
                JsonText.Read<ServerReply>(text);
            }
            catch (JsonError error)
            {
                refused = error;
            }
            Assert.IsTrue(refused != null, "refused: " + JsonTestText.Escaped(text));
        }
        Assert.AreEqual(0, JsonText.Read<ServerReply>("{\"status\":0}").status, "a whole reply still reads");
    }

    // One value is read: what follows it is left alone.
    [Test]
    public void ReadingStopsAfterTheFirstText()
    {
        Assert.AreEqual(0, JsonText.Read<ServerReply>("{\"status\":0} x").status, "trailing text");
        Assert.AreEqual(4, JsonText.Read<ServerReply>("{\"status\":4}{\"status\":5}").status, "a second text");
    }

    [Test]
    public void ResultScoreOrderPutsTheHighestFirst()
    {
        List<DanceResultEntry> results = new List<DanceResultEntry> {
            new DanceResultEntry { score = 50, name = "c" },
            new DanceResultEntry { score = 80, name = "a" },
            new DanceResultEntry { score = 80, name = "b" },
        };
        results.Sort(new ResultScoreOrder());
        Assert.AreEqual(80, results[0].score, "first");
        Assert.AreEqual(80, results[1].score, "second");
        Assert.AreEqual("c", results[2].name, "last");
        Assert.IsTrue(new ResultScoreOrder().Compare(results[2], results[0]) > 0, "50 after 80");
        Assert.AreEqual(0, new ResultScoreOrder().Compare(results[0], results[1]), "equal scores");
    }

    [Test]
    public void OrderedEntryOrderComparesTheThirdNumber()
    {
        OrderedEntryOrder order = new OrderedEntryOrder();
        OrderedEntry low = new OrderedEntry { int1 = 9, int2 = 9, int3 = 1 };
        OrderedEntry high = new OrderedEntry { int1 = 0, int2 = 0, int3 = 2, int4 = -5 };
        Assert.IsTrue(order.Compare(low, high) < 0, "lower first");
        Assert.IsTrue(order.Compare(high, low) > 0, "higher after");
        Assert.AreEqual(0, order.Compare(low, new OrderedEntry { int3 = 1 }), "equal");
    }

    [Test]
    public void DoublesOfALocationKeepTheirDigits()
    {
        LocationBody body = new LocationBody { id = 7, latitude = 35.689487, longitude = 139.691706 };
        string text = JsonText.Write(body);
        Assert.AreEqual("{\"id\":7,\"latitude\":35.689487,\"longitude\":139.691706}", text, "text");
        JsonData back = JsonObjectMapper.ParseData(text);
        Assert.AreEqual(body.latitude, back["latitude"].GetDouble(), "latitude back");
        Assert.Throws<JsonError>(() => JsonText.Write(new LocationBody { latitude = Double.NaN }));
    }
}
}
