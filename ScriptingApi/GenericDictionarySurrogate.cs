using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// A Dictionary<TKey, TValue> as "count", "keys" and "values" in the same order; it is rebuilt
// with the default comparer, in the formatter's own object (see GenericListSurrogate). Keys and
// values are copied when the dictionary is rebuilt, before the formatter has filled references to
// other rebuilt objects of the stream: values and keys of primitive types and strings come back
// whole, lists or dictionaries as values do not (a missing key is a serialization error).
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
        for (int i = 0; i < count; ++i)
        {
            if (keys[i] == null)
                throw new SerializationException("The stored dictionary has a key that is not there yet");
            dictionary.Add(keys[i], values[i]);
        }
        return dictionary;
    }
}
}
