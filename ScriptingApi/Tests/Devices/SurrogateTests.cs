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
