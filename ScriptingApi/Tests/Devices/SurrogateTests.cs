using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Generic lists and dictionaries through the class library's BinaryFormatter with the selector.
public class SurrogateTests
{
    static object RoundTrip(object value)
    {
        BinaryFormatter formatter = new BinaryFormatter();
        formatter.SurrogateSelector = new CollectionSurrogateSelector();
        using (MemoryStream stream = new MemoryStream())
        {
            formatter.Serialize(stream, value);
            stream.Position = 0;
            return formatter.Deserialize(stream);
        }
    }

    [Test]
    public void ListsRoundTrip()
    {
        List<int> numbers = (List<int>)RoundTrip(new List<int> { 1, 2, 3 });
        Assert.AreEqual("1,2,3", string.Join(",", numbers));
        List<string> empty = (List<string>)RoundTrip(new List<string>());
        Assert.AreEqual(0, empty.Count);
        List<List<int>> nested = (List<List<int>>)RoundTrip(new List<List<int>> { new List<int> { 4 }, new List<int>() });
        Assert.AreEqual(2, nested.Count);
        Assert.AreEqual("4", string.Join(",", nested[0]));
        Assert.AreEqual(0, nested[1].Count);
    }

    [Test]
    public void DictionariesRoundTrip()
    {
        Dictionary<string, int> scores = new Dictionary<string, int> { { "perfect", 300 }, { "great", 200 }, { "miss", 0 } };
        Dictionary<string, int> back = (Dictionary<string, int>)RoundTrip(scores);
        Assert.AreEqual(3, back.Count);
        Assert.AreEqual(300, back["perfect"]);
        Assert.AreEqual(0, back["miss"]);
        Assert.AreEqual(0, ((Dictionary<int, string>)RoundTrip(new Dictionary<int, string>())).Count);
    }

    // The dictionary's own stored form, as its GetObjectData writes it, read by the surrogate.
    static Dictionary<string, int> FromDictionaryForm(SerializationInfo info)
    {
        object target = FormatterServices.GetUninitializedObject(typeof(Dictionary<string, int>));
        return (Dictionary<string, int>)new GenericDictionarySurrogate<string, int>().SetObjectData(
            target, info, new StreamingContext(StreamingContextStates.All), null);
    }

    static SerializationInfo DictionaryForm(Dictionary<string, int> dictionary)
    {
        SerializationInfo info = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
        dictionary.GetObjectData(info, new StreamingContext(StreamingContextStates.All));
        return info;
    }

    [Test]
    public void TheDictionarysOwnFormComesBackWithItsComparerAndPairs()
    {
        Dictionary<string, int> scores = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase) { { "Perfect", 300 }, { "miss", 0 } };
        SerializationInfo info = DictionaryForm(scores);
        Assert.IsTrue(info.MemberCount > 3, "the pairs are stored");
        Dictionary<string, int> back = FromDictionaryForm(info);
        Assert.AreEqual(2, back.Count);
        Assert.AreEqual(300, back["PERFECT"]);
        Assert.AreEqual(StringComparer.OrdinalIgnoreCase, back.Comparer);

        // Three entries: no pairs, only the comparer.
        SerializationInfo bare = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
        bare.AddValue("Version", 0);
        bare.AddValue("Comparer", StringComparer.Ordinal, typeof(IEqualityComparer<string>));
        bare.AddValue("HashSize", 0);
        Dictionary<string, int> empty = FromDictionaryForm(bare);
        Assert.AreEqual(0, empty.Count);
        Assert.AreEqual(StringComparer.Ordinal, empty.Comparer);

        // The built form is still read: the formatter's round trip uses it.
        Assert.AreEqual(300, ((Dictionary<string, int>)RoundTrip(scores))["Perfect"]);
    }

    [Test]
    public void AKeyStoredTwiceInTheDictionarysFormIsTheDictionarysArgumentError()
    {
        SerializationInfo info = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
        info.AddValue("Version", 2);
        info.AddValue("Comparer", StringComparer.OrdinalIgnoreCase, typeof(IEqualityComparer<string>));
        info.AddValue("HashSize", 3);
        info.AddValue("KeyValuePairs", new[] { new KeyValuePair<string, int>("a", 1), new KeyValuePair<string, int>("A", 2) });
        Assert.Throws<ArgumentException>(() => FromDictionaryForm(info));
    }

    [Test]
    public void ATypeRuleReadsAsItsTextAndTheStackIsAStack()
    {
        Assert.AreEqual("TypeOfFirstArgument", new TypeRuleAttribute(TypeRule.TypeOfFirstArgument).ToString());
        Assert.AreEqual("any text", new TypeRuleAttribute("any text").ToString());
        ObjectStack stack = new ObjectStack();
        stack.Push(1);
        stack.Push("two");
        Assert.AreEqual("two", stack.Pop());
        Assert.AreEqual(1, stack.Count);
    }

    // Values and keys that are themselves objects of the stream come back whole, however deep.
    [Test]
    public void DictionariesOfListsAndDictionariesRoundTrip()
    {
        Dictionary<string, List<int>> lists = new Dictionary<string, List<int>> {
            { "a", new List<int> { 1, 2 } }, { "b", new List<int>() }, { "c", null } };
        Dictionary<string, List<int>> back = (Dictionary<string, List<int>>)RoundTrip(lists);
        Assert.AreEqual(3, back.Count);
        Assert.AreEqual("1,2", string.Join(",", back["a"]));
        Assert.AreEqual(0, back["b"].Count);
        Assert.AreEqual(null, back["c"]);

        Dictionary<int, Dictionary<string, int>> nested = new Dictionary<int, Dictionary<string, int>> {
            { 1, new Dictionary<string, int> { { "x", 10 } } } };
        Dictionary<int, Dictionary<string, int>> nestedBack = (Dictionary<int, Dictionary<string, int>>)RoundTrip(nested);
        Assert.AreEqual(10, nestedBack[1]["x"]);

        List<int> shared = new List<int> { 5 };
        Dictionary<List<int>, List<int>> byList = new Dictionary<List<int>, List<int>> { { shared, shared } };
        Dictionary<List<int>, List<int>> byListBack = (Dictionary<List<int>, List<int>>)RoundTrip(byList);
        foreach (KeyValuePair<List<int>, List<int>> entry in byListBack)
        {
            Assert.AreEqual("5", string.Join(",", entry.Key));
            Assert.AreEqual(true, ReferenceEquals(entry.Key, entry.Value), "one list, shared");
        }
        Assert.AreEqual(1, byListBack.Count);

        List<Dictionary<string, List<int>>> outer = new List<Dictionary<string, List<int>>> { lists };
        List<Dictionary<string, List<int>>> outerBack = (List<Dictionary<string, List<int>>>)RoundTrip(outer);
        Assert.AreEqual("1,2", string.Join(",", outerBack[0]["a"]));
    }

    // The stored entries as the surrogate writes them.
    [Test]
    public void AListIsStoredAsCountItemsAndVersion()
    {
        SerializationInfo info = new SerializationInfo(typeof(List<int>), new FormatterConverter());
        GenericListSurrogate surrogate = new GenericListSurrogate();
        surrogate.GetObjectData(new List<int> { 7, 8 }, info, new StreamingContext());
        Assert.AreEqual(2, info.GetInt32("count"));
        Assert.AreEqual("7,8", string.Join(",", (int[])info.GetValue("items", typeof(int[]))));
        Assert.AreEqual(0, info.GetInt32("version"));
        Assert.Throws<InvalidCastException>(() => surrogate.GetObjectData("not a list", info, new StreamingContext()));
    }

    [Test]
    public void ACountThatDisagreesWithTheItemsIsASerializationError()
    {
        GenericListSurrogate surrogate = new GenericListSurrogate();
        foreach (int count in new int[] { 3, 1, -1 })
        {
            SerializationInfo info = new SerializationInfo(typeof(List<int>), new FormatterConverter());
            info.AddValue("count", count);
            info.AddValue("items", new int[] { 1, 2 });
            info.AddValue("version", 0);
            Assert.Throws<SerializationException>(() => surrogate.SetObjectData(new List<int>(), info,
                                                                                new StreamingContext(), null));
        }
        // A count of 0 reads no array at all.
        SerializationInfo empty = new SerializationInfo(typeof(List<int>), new FormatterConverter());
        empty.AddValue("count", 0);
        Assert.AreEqual(0, ((List<int>)surrogate.SetObjectData(new List<int>(), empty, new StreamingContext(), null)).Count);

        SerializationInfo dictionary = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
        dictionary.AddValue("count", 2);
        dictionary.AddValue("keys", new string[] { "a", "b" });
        dictionary.AddValue("values", new int[] { 1 });
        Assert.Throws<SerializationException>(() => new GenericDictionarySurrogate<string, int>().SetObjectData(
                                                  new Dictionary<string, int>(), dictionary, new StreamingContext(), null));
        // Entries that agree, but not from the surrogate's stream: nothing would ever add them.
        SerializationInfo foreign = new SerializationInfo(typeof(Dictionary<string, int>), new FormatterConverter());
        foreign.AddValue("count", 1);
        foreign.AddValue("keys", new string[] { "a" });
        foreign.AddValue("values", new int[] { 1 });
        Assert.Throws<SerializationException>(() => new GenericDictionarySurrogate<string, int>().SetObjectData(
                                                  new Dictionary<string, int>(), foreign, new StreamingContext(), null));
    }

    [Test]
    public void TheSelectorAnswersListsAndDictionariesOnly()
    {
        CollectionSurrogateSelector selector = new CollectionSurrogateSelector();
        ISurrogateSelector chosen;
        ISerializationSurrogate first = selector.GetSurrogate(typeof(List<int>), new StreamingContext(), out chosen);
        Assert.AreEqual(selector, chosen);
        Assert.AreEqual(true, first is GenericListSurrogate, "a list surrogate");
        Assert.AreEqual(first, selector.GetSurrogate(typeof(List<int>), new StreamingContext(), out chosen));
        Assert.AreEqual(first, selector.GetSurrogate(typeof(List<string>), new StreamingContext(), out chosen));
        ISerializationSurrogate one = selector.GetSurrogate(typeof(Dictionary<string, int>), new StreamingContext(), out chosen);
        ISerializationSurrogate two = selector.GetSurrogate(typeof(Dictionary<string, int>), new StreamingContext(), out chosen);
        Assert.AreEqual(selector, chosen);
        Assert.AreEqual(true, one is GenericDictionarySurrogate<string, int>, "a dictionary surrogate");
        Assert.AreEqual(false, ReferenceEquals(one, two), "a new dictionary surrogate each time");
        foreach (Type type in new Type[] { typeof(int), typeof(ArrayList), typeof(HashSet<int>), typeof(Queue<string>),
                                           typeof(KeyValuePair<int, int>) })
        {
            chosen = selector;
            Assert.AreEqual(null, selector.GetSurrogate(type, new StreamingContext(), out chosen), type.Name);
            Assert.AreEqual(null, chosen, type.Name + ": selector");
        }
        Assert.Throws<NotImplementedException>(() => selector.ChainSelector(new SurrogateSelector()));
        Assert.Throws<NotImplementedException>(() => selector.GetNextSelector());
    }
}
}
