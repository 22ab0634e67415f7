using System;
using System.Collections;
using System.Collections.Generic;
using System.Collections.Specialized;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class JsonDataTests
{
    static void Use(object value)
    {
    }

    [Test]
    public void AnUnsetValueBecomesWhatItIsFirstUsedAs()
    {
        JsonData unset = new JsonData();
        Assert.Throws<InvalidOperationException>(() => Use(unset.Count));
        Assert.Throws<InvalidOperationException>(() => Use(unset[0]));
        Assert.AreEqual(JsonValueKind.Unset, unset.GetKind(), "still unset");
        Assert.AreEqual(0, unset.Add(1), "index of the first item");
        Assert.AreEqual(JsonValueKind.Array, unset.GetKind(), "after Add");
        Assert.AreEqual(1, unset.Count, "count");

        JsonData obj = new JsonData();
        obj["a"] = 1;
        Assert.IsTrue(obj.IsObject, "after a member write");
        Assert.Throws<InvalidOperationException>(() => obj.Add(2));
        Assert.Throws<InvalidOperationException>(() => unset.AddMember("a", 1));
    }

    [Test]
    public void AKindChangeTakesAFreshCollection()
    {
        JsonData value = new JsonData();
        value.Add(1);
        value.SetString("text");
        Assert.Throws<InvalidOperationException>(() => value.Add(2));
        Assert.Throws<InvalidOperationException>(() => value.Contains(2));
        value.SetKind(JsonValueKind.Array);
        Assert.AreEqual(0, value.Count, "fresh array");
        value.SetKind(JsonValueKind.Array);
        value.Add(3);
        value.SetKind(JsonValueKind.Array);
        Assert.AreEqual(1, value.Count, "the same kind again changes nothing");
    }

    [Test]
    public void MembersKeepTheirInsertionOrder()
    {
        JsonData value = new JsonData();
        value["b"] = 1;
        value["a"] = 2;
        Assert.AreEqual("{\"b\":1,\"a\":2}", value.ToJsonText(), "b before a");
        value["b"] = 3;
        Assert.AreEqual("{\"b\":3,\"a\":2}", value.ToJsonText(), "rewritten b keeps its place");
        value.RemoveMember("b");
        value.RemoveMember("missing");
        value.AddMember("c", "x");
        Assert.Throws<ArgumentException>(() => value.AddMember("c", 1));
        value.InsertMemberAt(0, "z", true);
        Assert.Throws<ArgumentException>(() => value.InsertMemberAt(0, "a", 1));
        Assert.AreEqual("{\"z\":true,\"a\":2,\"c\":\"x\"}", value.ToJsonText(), "after removing and inserting");
        Assert.AreEqual("z,a,c", String.Join(",", value.MemberNames().ToArray()), "names");
        Assert.AreEqual(3, value.MemberValues().Count, "values");
        Assert.IsTrue(value.ContainsMember("a") && !value.ContainsMember("b"), "contains");
        Assert.AreEqual(2, (int)value[1], "member by position");
        value[1] = 5;
        Assert.AreEqual(5, (int)value["a"], "member written by position");
        value.RemoveMemberAt(0);
        Assert.Throws<KeyNotFoundException>(() => Use(value["z"]));
        Assert.Throws<ArgumentOutOfRangeException>(() => Use(value[2]));

        List<string> walked = new List<string>();
        JsonObjectEnumerator members = value.GetOrderedEnumerator();
        while (members.MoveNext())
            walked.Add(members.Key + "=" + members.Value);
        Assert.AreEqual("a=5,c=x", String.Join(",", walked.ToArray()), "ordered enumeration");
    }

    [Test]
    public void TheDictionaryProtocolWrapsAndChecksNames()
    {
        JsonData value = new JsonData();
        IDictionary dictionary = value;
        dictionary["n"] = 7;
        Assert.AreEqual(JsonValueKind.Int32, ((JsonData)dictionary["n"]).GetKind(), "wrapped");
        Assert.IsTrue(dictionary["missing"] == null, "a missing name reads as no value");
        Assert.Throws<ArgumentException>(() => dictionary[3] = 1);
        Assert.Throws<ArgumentException>(() => dictionary["f"] = 1.5f);
        IOrderedDictionary ordered = value;
        ordered.Insert(0, "first", "x");
        Assert.AreEqual("{\"first\":\"x\",\"n\":7}", value.ToJsonText(), "ordered insert");
        IList list = new JsonData();
        list.Add(null);
        list.Add(2L);
        Assert.AreEqual("[null,2]", ((JsonData)list).ToJsonText(), "null element");
        Assert.IsTrue(list.Contains(2L) && !list.Contains(2), "contains compares kinds");
        Assert.AreEqual(0, list.IndexOf(null), "index of null");
    }

    [Test]
    public void ScalarsReadOnlyAsTheirOwnKind()
    {
        JsonData five = 5;
        Assert.AreEqual(5, five.GetInt32(), "int");
        Assert.Throws<InvalidOperationException>(() => five.GetInt64());
        Assert.Throws<InvalidOperationException>(() => five.GetDouble());
        Assert.Throws<InvalidCastException>(() => Use((long)five));
        Assert.Throws<InvalidCastException>(() => Use((string)five));
        Assert.AreEqual("5", five.ToString(), "text form");
        Assert.AreEqual("x", new JsonData((object)"x").GetString(), "dynamic string");
        Assert.AreEqual(true, ((JsonData)true).GetBool(), "bool");
        Assert.IsTrue(new JsonData((string)null).IsString, "a null string is a string");
        foreach (object unsupported in new object[] { 1.5f, (short)1, (byte)1, null, new object() })
            Assert.Throws<ArgumentException>(() => new JsonData(unsupported));
    }

    [Test]
    public void EqualityIsByValueForScalarsAndByIdentityForContainers()
    {
        JsonData a = new JsonData();
        a["x"] = 1;
        JsonData b = new JsonData();
        b["x"] = 1;
        Assert.IsTrue(!a.Equals(b), "two objects with the same members");
        Assert.IsTrue(a.Equals(a), "itself");
        Assert.IsTrue(new JsonData(Double.NaN).Equals(new JsonData(Double.NaN)), "NaN");
        Assert.IsTrue(new JsonData().Equals(new JsonData()), "unset");
        Assert.IsTrue(!new JsonData(1).Equals(new JsonData(1L)), "int and long");
        Assert.IsTrue(new JsonData("s").Equals(new JsonData("s")), "strings by content");
        Assert.IsTrue(!new JsonData(1).Equals(null), "null");
    }

    [Test]
    public void TextsAreCachedUntilAChange()
    {
        Assert.AreEqual("5", new JsonData(5).ToJsonText(), "int");
        Assert.AreEqual("3.0", new JsonData(3.0).ToJsonText(), "whole double");
        Assert.AreEqual("", new JsonData().ToJsonText(), "unset alone");
        JsonData value = new JsonData();
        value.Add(1);
        string first = value.ToJsonText();
        Assert.IsTrue(ReferenceEquals(first, value.ToJsonText()), "cached");
        value.Add(2);
        Assert.AreEqual("[1,2]", value.ToJsonText(), "after a change");
        value.SetKind(JsonValueKind.Object);
        Assert.AreEqual("{}", value.ToJsonText(), "after a kind change");
        value.Clear();
        new JsonData(1).Clear();
    }

    // Writing nothing for them would leave a member without a value, or two commas in a row.
    [Test]
    public void UnsetValuesInsideContainersAreWrittenAsNull()
    {
        JsonData value = new JsonData();
        value["a"] = new JsonData();
        value["b"] = 1;
        Assert.AreEqual("{\"a\":null,\"b\":1}", value.ToJsonText(), "member");
        JsonData list = new JsonData();
        list.Add(new JsonData());
        list.Add(new JsonData());
        Assert.AreEqual("[null,null]", list.ToJsonText(), "elements");
        Assert.AreEqual("{\"a\":null,\"b\":1}", JsonObjectMapper.ParseData(value.ToJsonText()).ToJsonText(),
                        "reads back");
    }

    [Test]
    public void WriteToKeepsTheCallersValidation()
    {
        JsonWriter writer = new JsonWriter();
        writer.BeginArray();
        JsonData value = new JsonData();
        value["k"] = "v";
        value.WriteTo(writer);
        value.WriteTo(writer);
        Assert.IsTrue(writer.ValidateOrder, "validation restored");
        writer.EndArray();
        Assert.AreEqual("[{\"k\":\"v\"},{\"k\":\"v\"}]", writer.ToString(), "text");
    }

    [Test]
    public void TheDiscardWrapperKeepsNothing()
    {
        JsonDiscardWrapper discard = new JsonDiscardWrapper();
        discard.SetInt32(4);
        discard.Add(1);
        discard["a"] = 1;
        Assert.AreEqual(JsonValueKind.Unset, discard.GetKind(), "kind");
        Assert.AreEqual(0, discard.Count, "count");
        Assert.AreEqual(-1, discard.IndexOf(1), "index");
        Assert.AreEqual("", discard.ToJsonText(), "text");
        Assert.IsTrue(discard.IsReadOnly && discard.IsFixedSize && !discard.IsSynchronized, "flags");
        Assert.IsTrue(discard[0] == null && discard.Keys == null, "reads");
    }
}
}
