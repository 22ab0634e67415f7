using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// A Dictionary<TKey, TValue> as "count", "keys" and "values" in the same order, and a "completion"
// object of the stream; it is rebuilt with the default comparer, in the formatter's own object (see
// GenericListSurrogate). The formatter fills an array's references to other rebuilt objects (lists
// or dictionaries as values, say) only after this rebuild, so the entries are added when the
// formatter calls the completion object back, once every reference of the stream is filled.
// Data in the dictionary's own form (its comparer and, above three entries, its pairs) is read too:
// the pairs are added at once, and a key stored twice is the dictionary's argument error.
public class GenericDictionarySurrogate<TKey, TValue> : ISerializationSurrogate
{
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
    {
        Dictionary<TKey, TValue> dictionary = (Dictionary<TKey, TValue>)obj;
        TKey[] keys = new TKey[dictionary.Count];
        TValue[] values = new TValue[dictionary.Count];
        dictionary.Keys.CopyTo(keys, 0);
        dictionary.Values.CopyTo(values, 0);
        info.AddValue("count", dictionary.Count);
        info.AddValue("keys", keys);
        info.AddValue("values", values);
        info.AddValue("completion", new DictionaryCompletion<TKey, TValue>());
    }

    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
    {
        if (!Holds(info, "count"))
            return ReadDictionaryForm(obj, info);
        obj.GetType().GetConstructor(Type.EmptyTypes).Invoke(obj, null);
        Dictionary<TKey, TValue> dictionary = (Dictionary<TKey, TValue>)obj;
        int count = info.GetInt32("count");
        if (count == 0)
            return dictionary;
        TKey[] keys = (TKey[])info.GetValue("keys", typeof(TKey[]));
        TValue[] values = (TValue[])info.GetValue("values", typeof(TValue[]));
        if (count < 0 || keys == null || values == null || keys.Length != count || values.Length != count)
            throw new SerializationException("The stored dictionary's count " + count + " does not match its entries");
        DictionaryCompletion<TKey, TValue> completion =
            info.GetValue("completion", typeof(DictionaryCompletion<TKey, TValue>)) as DictionaryCompletion<TKey, TValue>;
        if (completion == null)
            throw new SerializationException("The stored dictionary has no completion");
        completion.Await(dictionary, keys, values);
        return dictionary;
    }

    static bool Holds(SerializationInfo info, string name)
    {
        foreach (SerializationEntry entry in info)
            if (entry.Name == name)
                return true;
        return false;
    }

    // The names the class library's dictionary stores its comparer and pairs under.
    static object ReadDictionaryForm(object obj, SerializationInfo info)
    {
        IEqualityComparer<TKey> comparer =
            (IEqualityComparer<TKey>)info.GetValue("Comparer", typeof(IEqualityComparer<TKey>));
        obj.GetType().GetConstructor(new Type[] { typeof(IEqualityComparer<TKey>) }).Invoke(obj, new object[] { comparer });
        Dictionary<TKey, TValue> dictionary = (Dictionary<TKey, TValue>)obj;
        if (info.MemberCount > 3)
        {
            KeyValuePair<TKey, TValue>[] pairs =
                (KeyValuePair<TKey, TValue>[])info.GetValue("KeyValuePairs", typeof(KeyValuePair<TKey, TValue>[]));
            if (pairs != null)
                foreach (KeyValuePair<TKey, TValue> pair in pairs)
                    dictionary.Add(pair.Key, pair.Value);
        }
        return dictionary;
    }
}

// Called back by the formatter after its last fixup, as every object of the stream that asks to be.
[Serializable]
internal sealed class DictionaryCompletion<TKey, TValue> : IDeserializationCallback
{
    [NonSerialized] Dictionary<TKey, TValue> target;
    [NonSerialized] TKey[] keys;
    [NonSerialized] TValue[] values;

    internal void Await(Dictionary<TKey, TValue> dictionary, TKey[] storedKeys, TValue[] storedValues)
    {
        target = dictionary;
        keys = storedKeys;
        values = storedValues;
    }

    public void OnDeserialization(object sender)
    {
        if (target == null)
            return;
        Dictionary<TKey, TValue> dictionary = target;
        target = null;
        for (int i = 0; i < keys.Length; ++i)
        {
            if (keys[i] == null)
                throw new SerializationException("The stored dictionary has a key that is missing");
            if (dictionary.ContainsKey(keys[i]))
                throw new SerializationException("The stored dictionary has a key twice");
            dictionary.Add(keys[i], values[i]);
        }
    }
}
}
