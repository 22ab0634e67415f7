using System;
using System.Collections;

namespace OrvunGame.Json
{
// Accepts everything and keeps nothing: what a skipped value is read into.
public class JsonDiscardWrapper : IJsonWrapper
{
    public bool IsArray { get { return false; } }
    public bool IsBool { get { return false; } }
    public bool IsDouble { get { return false; } }
    public bool IsInt32 { get { return false; } }
    public bool IsInt64 { get { return false; } }
    public bool IsObject { get { return false; } }
    public bool IsString { get { return false; } }

    public bool GetBool() { return false; }
    public double GetDouble() { return 0.0; }
    public int GetInt32() { return 0; }
    public JsonValueKind GetKind() { return JsonValueKind.Unset; }
    public long GetInt64() { return 0; }
    public string GetString() { return String.Empty; }

    public void SetBool(bool value) { }
    public void SetDouble(double value) { }
    public void SetInt32(int value) { }
    public void SetKind(JsonValueKind kind) { }
    public void SetInt64(long value) { }
    public void SetString(string value) { }

    public string ToJsonText() { return String.Empty; }
    public void WriteTo(JsonWriter writer) { }

    public bool IsFixedSize { get { return true; } }
    public bool IsReadOnly { get { return true; } }
    public int Count { get { return 0; } }
    public bool IsSynchronized { get { return false; } }
    public object SyncRoot { get { return null; } }

    public object this[int index]
    {
        get { return null; }
        set { }
    }

    public object this[object key]
    {
        get { return null; }
        set { }
    }

    public ICollection Keys { get { return null; } }
    public ICollection Values { get { return null; } }

    public int Add(object value) { return 0; }
    public void Add(object key, object value) { }
    public void Clear() { }
    public bool Contains(object value) { return false; }
    public int IndexOf(object value) { return -1; }
    public void Insert(int index, object value) { }
    public void Insert(int index, object key, object value) { }
    public void Remove(object value) { }
    public void RemoveAt(int index) { }
    public void CopyTo(Array array, int index) { }

    IEnumerator IEnumerable.GetEnumerator() { return null; }
    IDictionaryEnumerator IDictionary.GetEnumerator() { return null; }
    IDictionaryEnumerator System.Collections.Specialized.IOrderedDictionary.GetEnumerator() { return null; }
}
}
