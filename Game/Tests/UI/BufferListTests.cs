using System;
using System.Collections.Generic;
using OrvunEngine.Testing;

namespace OrvunGameUiTests
{
public class BufferListTests
{
    static BufferList<int> Of(params int[] values)
    {
        BufferList<int> list = new BufferList<int>();
        foreach (int value in values)
            list.Add(value);
        return list;
    }

    static string Text(BufferList<int> list)
    {
        List<string> parts = new List<string>();
        foreach (int value in list)
            parts.Add(value.ToString());
        return string.Join(",", parts.ToArray());
    }

    [Test]
    public void GrowthDoublesFromThirtyTwoAndKeepsTheOrder()
    {
        BufferList<int> list = new BufferList<int>();
        Assert.IsTrue(list.items == null, "a new list has no storage");
        list.Add(0);
        Assert.AreEqual(32, list.items.Length, "first add");
        for (int i = 1; i < 33; ++i)
            list.Add(i);
        Assert.AreEqual(64, list.items.Length, "33rd add");
        for (int i = 0; i < 33; ++i)
            Assert.AreEqual(i, list[i], "element " + i);
    }

    [Test]
    public void ClearReusesTheStorage()
    {
        BufferList<int> list = Of(1, 2, 3);
        int[] storage = list.items;
        list.Clear();
        Assert.AreEqual(0, list.count, "count after clear");
        Assert.AreEqual(2, list.items[1], "slots keep their contents");
        list.Add(9);
        Assert.IsTrue(ReferenceEquals(storage, list.items), "same storage");
        Assert.AreEqual(9, list[0], "element 0 overwritten");
        list.ReleaseStorage();
        Assert.IsTrue(list.items == null && list.count == 0, "released");
    }

    [Test]
    public void InsertRemoveAndTakeLast()
    {
        BufferList<int> list = Of(1, 2);
        list.Insert(0, 7);
        Assert.AreEqual("7,1,2", Text(list), "insert at 0");
        list.Insert(10, 8);
        Assert.AreEqual("7,1,2,8", Text(list), "insert past count appends");

        BufferList<int> abc = Of(1, 2, 3);
        Assert.IsTrue(abc.Remove(2), "remove b");
        Assert.AreEqual("1,3", Text(abc), "after remove");
        Assert.AreEqual(2, abc.count, "count");
        Assert.AreEqual(3, abc.items[2], "the stale slot keeps the former last");
        Assert.IsTrue(!abc.Remove(5), "nothing to remove");
        Assert.IsTrue(abc.Contains(3) && !abc.Contains(2), "contains");

        abc.RemoveAt(abc.count);
        Assert.AreEqual("1,3", Text(abc), "RemoveAt at count");
        BufferList<int> empty = new BufferList<int>();
        empty.RemoveAt(0);
        Assert.AreEqual(0, empty.count, "RemoveAt on empty");
        Assert.AreEqual(0, empty.TakeLast(), "TakeLast on empty");
        Assert.AreEqual(0, empty.count, "still empty");
        Assert.AreEqual(3, abc.TakeLast(), "TakeLast");
        Assert.AreEqual(0, abc.items[1], "taken slot cleared");
        Assert.IsTrue(!empty.Contains(0) && !empty.Remove(0), "no storage contains nothing");
    }

    [Test]
    public void ToArrayBecomesTheStorage()
    {
        BufferList<int> list = Of(4, 5);
        int[] array = list.ToArray();
        Assert.AreEqual(2, array.Length, "exact length");
        Assert.IsTrue(ReferenceEquals(array, list.items), "the new storage");
        Assert.IsTrue(new BufferList<int>().ToArray() == null, "empty gives none");
        BufferList<int> cleared = Of(1);
        cleared.Clear();
        Assert.IsTrue(cleared.ToArray() == null && cleared.items == null, "cleared list drops its storage");
    }

    [Test]
    public void SortIsStable()
    {
        BufferList<KeyValuePair<int, string>> list = new BufferList<KeyValuePair<int, string>>();
        string[] names = { "b1", "a1", "b2", "a2", "c1", "a3" };
        foreach (string name in names)
            list.Add(new KeyValuePair<int, string>(name[0], name));
        list.Sort((x, y) => x.Key.CompareTo(y.Key));
        List<string> sorted = new List<string>();
        foreach (KeyValuePair<int, string> entry in list)
            sorted.Add(entry.Value);
        Assert.AreEqual("a1,a2,a3,b1,b2,c1", string.Join(",", sorted.ToArray()), "sorted");
    }

    [Test]
    public void EnumerationAndIndexerBounds()
    {
        int seen = 0;
        foreach (int value in new BufferList<int>())
            ++seen;
        Assert.AreEqual(0, seen, "no storage yields nothing");
        BufferList<int> list = Of(1, 2, 3);
        foreach (int value in list)
            ++seen;
        Assert.AreEqual(3, seen, "three elements");

        IEnumerator<int> walk = list.GetEnumerator();
        walk.MoveNext();
        Assert.Throws<NotSupportedException>(() => walk.Reset());

        Assert.AreEqual(0, list[31], "a stale slot inside the storage reads");
        Assert.Throws<IndexOutOfRangeException>(() => list[32] = 1);
        Assert.Throws<IndexOutOfRangeException>(() => Use(new BufferList<int>()[0]));
    }

    static void Use(int value)
    {
    }
}
}
