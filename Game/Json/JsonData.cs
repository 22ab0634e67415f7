using System;
using System.Collections;
using System.Collections.Generic;
using System.Collections.Specialized;
using System.Globalization;
using System.IO;
using System.Text;

namespace OrvunGame.Json
{
// One JSON value: unset, an object (members in insertion order), an array or a scalar. A null
// reference held as an element or member stands for JSON null. It becomes an object or an array
// the first time it is used as one, and keeps its JSON text until it changes.
public class JsonData : IJsonWrapper, IEquatable<JsonData>
{
    List<JsonData> m_Items;
    bool m_Bool;
    double m_Double;
    int m_Int32;
    long m_Int64;
    Dictionary<string, JsonData> m_Members;
    string m_String;
    string m_CachedText;
    JsonValueKind m_Kind;
    List<KeyValuePair<string, JsonData>> m_MemberOrder;

    public JsonData()
    {
    }

    public JsonData(bool value)
    {
        m_Kind = JsonValueKind.Bool;
        m_Bool = value;
    }

    public JsonData(double value)
    {
        m_Kind = JsonValueKind.Double;
        m_Double = value;
    }

    public JsonData(int value)
    {
        m_Kind = JsonValueKind.Int32;
        m_Int32 = value;
    }

    public JsonData(long value)
    {
        m_Kind = JsonValueKind.Int64;
        m_Int64 = value;
    }

    public JsonData(string value)
    {
        m_Kind = JsonValueKind.String;
        m_String = value;
    }

    public JsonData(object value)
    {
        if (value is bool)
        {
            m_Kind = JsonValueKind.Bool;
            m_Bool = (bool)value;
        }
        else if (value is double)
        {
            m_Kind = JsonValueKind.Double;
            m_Double = (double)value;
        }
        else if (value is int)
        {
            m_Kind = JsonValueKind.Int32;
            m_Int32 = (int)value;
        }
        else if (value is long)
        {
            m_Kind = JsonValueKind.Int64;
            m_Int64 = (long)value;
        }
        else if (value is string)
        {
            m_Kind = JsonValueKind.String;
            m_String = (string)value;
        }
        else
        {
            throw new ArgumentException("A JSON value can't be made from " +
                                        (value == null ? "null" : "a " + value.GetType().FullName));
        }
    }

    public static implicit operator JsonData(bool value) { return new JsonData(value); }
    public static implicit operator JsonData(double value) { return new JsonData(value); }
    public static implicit operator JsonData(int value) { return new JsonData(value); }
    public static implicit operator JsonData(long value) { return new JsonData(value); }
    public static implicit operator JsonData(string value) { return new JsonData(value); }

    public static explicit operator bool(JsonData data) { return data.CastTo(JsonValueKind.Bool).m_Bool; }
    public static explicit operator double(JsonData data) { return data.CastTo(JsonValueKind.Double).m_Double; }
    public static explicit operator int(JsonData data) { return data.CastTo(JsonValueKind.Int32).m_Int32; }
    public static explicit operator long(JsonData data) { return data.CastTo(JsonValueKind.Int64).m_Int64; }
    public static explicit operator string(JsonData data) { return data.CastTo(JsonValueKind.String).m_String; }

    JsonData CastTo(JsonValueKind kind)
    {
        if (m_Kind != kind)
            throw new InvalidCastException("The JSON value is " + m_Kind + ", not " + kind);
        return this;
    }

    static JsonData WrapValue(object value)
    {
        if (value == null)
            return null;
        JsonData data = value as JsonData;
        return data ?? new JsonData(value);
    }

    // Kind and scalars.

    public bool IsObject { get { return m_Kind == JsonValueKind.Object; } }
    public bool IsArray { get { return m_Kind == JsonValueKind.Array; } }
    public bool IsString { get { return m_Kind == JsonValueKind.String; } }
    public bool IsInt32 { get { return m_Kind == JsonValueKind.Int32; } }
    public bool IsInt64 { get { return m_Kind == JsonValueKind.Int64; } }
    public bool IsDouble { get { return m_Kind == JsonValueKind.Double; } }
    public bool IsBool { get { return m_Kind == JsonValueKind.Bool; } }

    public JsonValueKind GetKind()
    {
        return m_Kind;
    }

    void Require(JsonValueKind kind)
    {
        if (m_Kind != kind)
            throw new InvalidOperationException("The JSON value is " + m_Kind + ", not " + kind);
    }

    public bool GetBool()
    {
        Require(JsonValueKind.Bool);
        return m_Bool;
    }

    public double GetDouble()
    {
        Require(JsonValueKind.Double);
        return m_Double;
    }

    public int GetInt32()
    {
        Require(JsonValueKind.Int32);
        return m_Int32;
    }

    public long GetInt64()
    {
        Require(JsonValueKind.Int64);
        return m_Int64;
    }

    public string GetString()
    {
        Require(JsonValueKind.String);
        return m_String;
    }

    public void SetBool(bool value)
    {
        m_Kind = JsonValueKind.Bool;
        m_Bool = value;
        m_CachedText = null;
    }

    public void SetDouble(double value)
    {
        m_Kind = JsonValueKind.Double;
        m_Double = value;
        m_CachedText = null;
    }

    public void SetInt32(int value)
    {
        m_Kind = JsonValueKind.Int32;
        m_Int32 = value;
        m_CachedText = null;
    }

    public void SetInt64(long value)
    {
        m_Kind = JsonValueKind.Int64;
        m_Int64 = value;
        m_CachedText = null;
    }

    public void SetString(string value)
    {
        m_Kind = JsonValueKind.String;
        m_String = value;
        m_CachedText = null;
    }

    public void SetKind(JsonValueKind kind)
    {
        if (kind == m_Kind)
            return;
        switch (kind)
        {
        case JsonValueKind.Object:
            m_Members = new Dictionary<string, JsonData>();
            m_MemberOrder = new List<KeyValuePair<string, JsonData>>();
            break;
        case JsonValueKind.Array:
            m_Items = new List<JsonData>();
            break;
        case JsonValueKind.String:
            m_String = null;
            break;
        case JsonValueKind.Int32:
            m_Int32 = 0;
            break;
        case JsonValueKind.Int64:
            m_Int64 = 0;
            break;
        case JsonValueKind.Double:
            m_Double = 0.0;
            break;
        case JsonValueKind.Bool:
            m_Bool = false;
            break;
        }
        m_Kind = kind;
        m_CachedText = null;
    }

    // Becoming a collection.

    List<JsonData> RequireArray()
    {
        if (m_Kind == JsonValueKind.Array)
            return m_Items;
        if (m_Kind != JsonValueKind.Unset)
            throw new InvalidOperationException("The JSON value is " + m_Kind + ", not an array");
        m_Kind = JsonValueKind.Array;
        m_Items = new List<JsonData>();
        return m_Items;
    }

    Dictionary<string, JsonData> RequireObject()
    {
        if (m_Kind == JsonValueKind.Object)
            return m_Members;
        if (m_Kind != JsonValueKind.Unset)
            throw new InvalidOperationException("The JSON value is " + m_Kind + ", not an object");
        m_Kind = JsonValueKind.Object;
        m_Members = new Dictionary<string, JsonData>();
        m_MemberOrder = new List<KeyValuePair<string, JsonData>>();
        return m_Members;
    }

    ICollection RequireCollection()
    {
        if (m_Kind == JsonValueKind.Array)
            return m_Items;
        if (m_Kind == JsonValueKind.Object)
            return m_Members;
        throw new InvalidOperationException("The JSON value is " + m_Kind + ", not yet an array or object");
    }

    void CheckPosition(int index, int count)
    {
        if (index < 0 || index >= count)
            throw new ArgumentOutOfRangeException("index", index, "The JSON value has " + count + " items");
    }

    // Arrays and positions.

    public int Count
    {
        get { return RequireCollection().Count; }
    }

    public JsonData this[int index]
    {
        get
        {
            RequireCollection();
            if (m_Kind == JsonValueKind.Array)
            {
                CheckPosition(index, m_Items.Count);
                return m_Items[index];
            }
            CheckPosition(index, m_MemberOrder.Count);
            return m_MemberOrder[index].Value;
        }
        set
        {
            RequireCollection();
            if (m_Kind == JsonValueKind.Array)
            {
                CheckPosition(index, m_Items.Count);
                m_Items[index] = value;
            }
            else
            {
                ReplaceMemberAt(index, value);
            }
            m_CachedText = null;
        }
    }

    void ReplaceMemberAt(int index, JsonData value)
    {
        CheckPosition(index, m_MemberOrder.Count);
        string name = m_MemberOrder[index].Key;
        m_MemberOrder[index] = new KeyValuePair<string, JsonData>(name, value);
        m_Members[name] = value;
    }

    public int Add(object value)
    {
        List<JsonData> items = RequireArray();
        JsonData data = WrapValue(value);
        m_CachedText = null;
        items.Add(data);
        return items.Count - 1;
    }

    public void Insert(int index, object value)
    {
        JsonData data = WrapValue(value);
        RequireArray().Insert(index, data);
        m_CachedText = null;
    }

    public void Remove(object value)
    {
        List<JsonData> items = RequireArray();
        int index = IndexOf(value);
        if (index >= 0)
            items.RemoveAt(index);
        m_CachedText = null;
    }

    public void RemoveAt(int index)
    {
        RequireArray().RemoveAt(index);
        m_CachedText = null;
    }

    public bool Contains(object value)
    {
        return IndexOf(value) >= 0;
    }

    public int IndexOf(object value)
    {
        List<JsonData> items = RequireArray();
        JsonData wanted = WrapValue(value);
        for (int i = 0; i < items.Count; ++i)
        {
            if (items[i] == null ? wanted == null : items[i].Equals(wanted))
                return i;
        }
        return -1;
    }

    public void Clear()
    {
        if (m_Kind == JsonValueKind.Object)
        {
            m_Members.Clear();
            m_MemberOrder.Clear();
            m_CachedText = null;
        }
        else if (m_Kind == JsonValueKind.Array)
        {
            m_Items.Clear();
            m_CachedText = null;
        }
    }

    // Objects.

    public JsonData this[string name]
    {
        get
        {
            JsonData value;
            if (!RequireObject().TryGetValue(name, out value))
                throw new KeyNotFoundException("The JSON object has no member " + name);
            return value;
        }
        set
        {
            SetMember(name, value);
        }
    }

    void SetMember(string name, JsonData value)
    {
        Dictionary<string, JsonData> members = RequireObject();
        if (members.ContainsKey(name))
        {
            for (int i = 0; i < m_MemberOrder.Count; ++i)
            {
                if (m_MemberOrder[i].Key == name)
                {
                    m_MemberOrder[i] = new KeyValuePair<string, JsonData>(name, value);
                    break;
                }
            }
        }
        else
        {
            m_MemberOrder.Add(new KeyValuePair<string, JsonData>(name, value));
        }
        members[name] = value;
        m_CachedText = null;
    }

    public void AddMember(string name, object value)
    {
        JsonData data = WrapValue(value);
        RequireObject().Add(name, data);
        m_MemberOrder.Add(new KeyValuePair<string, JsonData>(name, data));
        m_CachedText = null;
    }

    public void RemoveMember(string name)
    {
        if (!RequireObject().Remove(name))
            return;
        for (int i = 0; i < m_MemberOrder.Count; ++i)
        {
            if (m_MemberOrder[i].Key == name)
            {
                m_MemberOrder.RemoveAt(i);
                break;
            }
        }
        m_CachedText = null;
    }

    public bool ContainsMember(string name)
    {
        return RequireObject().ContainsKey(name);
    }

    public List<string> MemberNames()
    {
        RequireObject();
        List<string> names = new List<string>(m_MemberOrder.Count);
        foreach (KeyValuePair<string, JsonData> member in m_MemberOrder)
            names.Add(member.Key);
        return names;
    }

    public List<JsonData> MemberValues()
    {
        RequireObject();
        List<JsonData> values = new List<JsonData>(m_MemberOrder.Count);
        foreach (KeyValuePair<string, JsonData> member in m_MemberOrder)
            values.Add(member.Value);
        return values;
    }

    // A name already present is refused as AddMember refuses it: the map and the order must
    // hold each name once.
    public void InsertMemberAt(int position, string name, object value)
    {
        JsonData data = WrapValue(value);
        RequireObject().Add(name, data);
        m_MemberOrder.Insert(position, new KeyValuePair<string, JsonData>(name, data));
        m_CachedText = null;
    }

    public void RemoveMemberAt(int position)
    {
        RequireObject();
        CheckPosition(position, m_MemberOrder.Count);
        m_Members.Remove(m_MemberOrder[position].Key);
        m_MemberOrder.RemoveAt(position);
        m_CachedText = null;
    }

    public JsonObjectEnumerator GetOrderedEnumerator()
    {
        RequireObject();
        return new JsonObjectEnumerator(m_MemberOrder.GetEnumerator());
    }

    // The collection protocols.

    object IList.this[int index]
    {
        get
        {
            RequireArray();
            return this[index];
        }
        set
        {
            RequireArray();
            this[index] = WrapValue(value);
        }
    }

    object IOrderedDictionary.this[int index]
    {
        get
        {
            RequireObject();
            CheckPosition(index, m_MemberOrder.Count);
            return m_MemberOrder[index].Value;
        }
        set
        {
            RequireObject();
            ReplaceMemberAt(index, WrapValue(value));
            m_CachedText = null;
        }
    }

    // A missing name reads as no value, as the class library's dictionaries answer it.
    object IDictionary.this[object key]
    {
        get
        {
            string name = key as string;
            JsonData value = null;
            if (name != null)
                RequireObject().TryGetValue(name, out value);
            return value;
        }
        set
        {
            string name = key as string;
            if (name == null)
                throw new ArgumentException("A JSON member name must be a string", "key");
            SetMember(name, WrapValue(value));
        }
    }

    void IDictionary.Add(object key, object value)
    {
        string name = key as string;
        if (name == null)
            throw new ArgumentException("A JSON member name must be a string", "key");
        AddMember(name, value);
    }

    bool IDictionary.Contains(object key)
    {
        string name = key as string;
        return name != null && ContainsMember(name);
    }

    void IDictionary.Remove(object key)
    {
        string name = key as string;
        if (name != null)
            RemoveMember(name);
    }

    void IOrderedDictionary.Insert(int index, object key, object value)
    {
        string name = key as string;
        if (name == null)
            throw new ArgumentException("A JSON member name must be a string", "key");
        InsertMemberAt(index, name, value);
    }

    void IOrderedDictionary.RemoveAt(int index)
    {
        RemoveMemberAt(index);
    }

    ICollection IDictionary.Keys
    {
        get { return MemberNames(); }
    }

    ICollection IDictionary.Values
    {
        get { return MemberValues(); }
    }

    bool IList.IsFixedSize
    {
        get { return ((IList)RequireArray()).IsFixedSize; }
    }

    bool IList.IsReadOnly
    {
        get { return ((IList)RequireArray()).IsReadOnly; }
    }

    bool IDictionary.IsFixedSize
    {
        get { return ((IDictionary)RequireObject()).IsFixedSize; }
    }

    bool IDictionary.IsReadOnly
    {
        get { return ((IDictionary)RequireObject()).IsReadOnly; }
    }

    bool ICollection.IsSynchronized
    {
        get { return RequireCollection().IsSynchronized; }
    }

    object ICollection.SyncRoot
    {
        get { return RequireCollection().SyncRoot; }
    }

    void ICollection.CopyTo(Array array, int index)
    {
        RequireCollection().CopyTo(array, index);
    }

    IEnumerator IEnumerable.GetEnumerator()
    {
        return RequireCollection().GetEnumerator();
    }

    IDictionaryEnumerator IDictionary.GetEnumerator()
    {
        return GetOrderedEnumerator();
    }

    IDictionaryEnumerator IOrderedDictionary.GetEnumerator()
    {
        return GetOrderedEnumerator();
    }

    // Equality: containers by identity, scalars by value, NaN equal to NaN.

    public bool Equals(JsonData other)
    {
        if ((object)other == null || other.m_Kind != m_Kind)
            return false;
        switch (m_Kind)
        {
        case JsonValueKind.Unset:
            return true;
        case JsonValueKind.Object:
        case JsonValueKind.Array:
            return ReferenceEquals(this, other);
        case JsonValueKind.String:
            return m_String == other.m_String;
        case JsonValueKind.Int32:
            return m_Int32 == other.m_Int32;
        case JsonValueKind.Int64:
            return m_Int64 == other.m_Int64;
        case JsonValueKind.Double:
            return m_Double.Equals(other.m_Double);
        case JsonValueKind.Bool:
            return m_Bool == other.m_Bool;
        }
        return false;
    }

    // Text forms.

    public string ToJsonText()
    {
        if (m_CachedText != null)
            return m_CachedText;
        StringWriter text = new StringWriter(CultureInfo.InvariantCulture);
        JsonWriter writer = new JsonWriter(text);
        writer.ValidateOrder = false;
        WriteJsonValue(this, writer, false);
        m_CachedText = text.ToString();
        return m_CachedText;
    }

    public void WriteTo(JsonWriter writer)
    {
        bool validate = writer.ValidateOrder;
        writer.ValidateOrder = false;
        try
        {
            WriteJsonValue(this, writer, true);
        }
        finally
        {
            writer.ValidateOrder = validate;
        }
    }

    // An unset value inside a larger text is written as null: writing nothing would leave a
    // member name without a value, or two commas in a row. Alone it gives the empty text.
    static void WriteJsonValue(JsonData value, JsonWriter writer, bool inLargerText)
    {
        if (value == null)
        {
            writer.Write((string)null);
            return;
        }
        switch (value.m_Kind)
        {
        case JsonValueKind.String:
            writer.Write(value.m_String);
            break;
        case JsonValueKind.Bool:
            writer.Write(value.m_Bool);
            break;
        case JsonValueKind.Double:
            writer.Write(value.m_Double);
            break;
        case JsonValueKind.Int32:
            writer.Write(value.m_Int32);
            break;
        case JsonValueKind.Int64:
            writer.Write(value.m_Int64);
            break;
        case JsonValueKind.Array:
            writer.BeginArray();
            foreach (JsonData item in value.m_Items)
                WriteJsonValue(item, writer, true);
            writer.EndArray();
            break;
        case JsonValueKind.Object:
            writer.BeginObject();
            foreach (KeyValuePair<string, JsonData> member in value.m_MemberOrder)
            {
                writer.WriteMemberName(member.Key);
                WriteJsonValue(member.Value, writer, true);
            }
            writer.EndObject();
            break;
        case JsonValueKind.Unset:
            if (inLargerText)
                writer.Write((string)null);
            break;
        }
    }

    public override string ToString()
    {
        switch (m_Kind)
        {
        case JsonValueKind.String:
            return m_String;
        case JsonValueKind.Int32:
            return m_Int32.ToString(CultureInfo.InvariantCulture);
        case JsonValueKind.Int64:
            return m_Int64.ToString(CultureInfo.InvariantCulture);
        case JsonValueKind.Double:
            return m_Double.ToString(CultureInfo.InvariantCulture);
        case JsonValueKind.Bool:
            return m_Bool ? "true" : "false";
        case JsonValueKind.Array:
            return "(JSON array)";
        case JsonValueKind.Object:
            return "(JSON object)";
        }
        return "(unset JSON value)";
    }
}
}
