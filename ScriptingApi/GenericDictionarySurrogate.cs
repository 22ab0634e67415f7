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
