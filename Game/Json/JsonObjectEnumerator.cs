using System.Collections;
using System.Collections.Generic;

namespace OrvunGame.Json
{
// Walks an object's members in insertion order.
public class JsonObjectEnumerator : IDictionaryEnumerator
{
    readonly IEnumerator<KeyValuePair<string, JsonData>> m_Cursor;

    public JsonObjectEnumerator(IEnumerator<KeyValuePair<string, JsonData>> cursor)
    {
        m_Cursor = cursor;
    }

    public object Current
    {
        get { return Entry; }
    }

    public DictionaryEntry Entry
    {
        get
        {
            KeyValuePair<string, JsonData> member = m_Cursor.Current;
            return new DictionaryEntry(member.Key, member.Value);
        }
    }

    public object Key
    {
        get { return m_Cursor.Current.Key; }
    }

    public object Value
    {
        get { return m_Cursor.Current.Value; }
    }

    public bool MoveNext()
    {
        return m_Cursor.MoveNext();
    }

    public void Reset()
    {
        m_Cursor.Reset();
    }
}
}
