using System;
using System.Collections;
using System.Reflection;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// A List<T> as "count", "items" (a T[]) and "version"; one instance serves every list type.
public class GenericListSurrogate : ISerializationSurrogate
{
    internal static readonly GenericListSurrogate Instance = new GenericListSurrogate();

    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
    {
        IList list = (IList)obj;
        info.AddValue("count", list.Count);
        info.AddValue("items", ToArray(list, obj.GetType().GetGenericArguments()[0]));
        info.AddValue("version", 0);
    }

    // A stored count that disagrees with the array is a damaged stream, never a shorter list. The
    // formatter's own (still empty) object becomes the list, so that references to it from other
    // objects of the stream see the rebuilt list.
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
    {
        Type listType = obj.GetType();
        listType.GetConstructor(Type.EmptyTypes).Invoke(obj, null);
        IList list = (IList)obj;
        int count = info.GetInt32("count");
        if (count == 0)
            return list;
        Type elementType = listType.GetGenericArguments()[0];
        Array items = (Array)info.GetValue("items", elementType.MakeArrayType());
        if (count < 0 || items == null || items.Length != count)
            throw new SerializationException("The stored list's count " + count + " does not match its " +
                                             (items == null ? 0 : items.Length) + " items");
        if (!AdoptItems(listType, list, items))
        {
            foreach (object item in items)
                list.Add(item);
        }
        return list;
    }

    // The formatter fills an array's references to objects of the stream only after the objects
    // holding that array were rebuilt, so a list of lists copied at this point would hold nulls.
    // The list takes the array itself as its storage instead, and sees the references once they
    // are filled. False when the runtime's list keeps its storage under other names.
    static bool AdoptItems(Type listType, IList list, Array items)
    {
        if (items.GetType().GetElementType().IsValueType)
            return false;
        const BindingFlags kPrivate = BindingFlags.Instance | BindingFlags.NonPublic;
        FieldInfo storage = listType.GetField("_items", kPrivate);
        FieldInfo size = listType.GetField("_size", kPrivate);
        if (storage == null || size == null || storage.FieldType != items.GetType() || size.FieldType != typeof(int))
            return false;
        storage.SetValue(list, items);
        size.SetValue(list, items.Length);
        return true;
    }

    static Array ToArray(IList list, Type elementType)
    {
        Array items = Array.CreateInstance(elementType, list.Count);
        list.CopyTo(items, 0);
        return items;
    }
}
}
