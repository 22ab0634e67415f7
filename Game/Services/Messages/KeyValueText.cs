using System;
using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Messages
{
// Pairs of keys and values read from a text ("a:1,b:2" by default). Keys and values are taken as
// they stand, spaces included; a part that is not one pair ends the reading, logged, with the
// pairs before it kept. Values convert with the current culture's rules.
public class KeyValueText
{
    public Dictionary<string, string> entries = new Dictionary<string, string>();

    public KeyValueText(string text) : this(text, ',', ':') {}

    public KeyValueText(WWW reply) : this(reply.bodyText) {}

    public KeyValueText(string text, char pairSeparator, char keyValueSeparator)
    {
        Parse(text.Trim(), pairSeparator, keyValueSeparator);
    }

    void Parse(string text, char pairSeparator, char keyValueSeparator)
    {
        Debug.Log("KeyValueText: reading " + text);
        try
        {
            foreach (string part in text.Split(pairSeparator))
            {
                string[] halves = part.Split(keyValueSeparator);
                if (halves.Length != 2)
                    throw new FormatException(text);
                entries.Add(halves[0], halves[1]);
            }
        }
        catch (Exception error)
        {
            Debug.Log(error.Message);
        }
        Debug.Log("KeyValueText: " + entries.Count + " pairs read");
    }

    string Entry(string key)
    {
        string value;
        if (key == null || !entries.TryGetValue(key, out value))
            throw new NullReferenceException(key);
        return value;
    }

    public bool GetBool(string key) { return Convert.ToBoolean(Entry(key)); }
    public short GetInt16(string key) { return Convert.ToInt16(Entry(key)); }
    public int GetInt32(string key) { return Convert.ToInt32(Entry(key)); }
    public long GetInt64(string key) { return Convert.ToInt64(Entry(key)); }
    public string GetText(string key) { return Entry(key); }
}
}
