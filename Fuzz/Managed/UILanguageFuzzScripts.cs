using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace UILanguageFuzz
{
// One input as a language file: read by the line reader, loaded by the string table from a text
// asset of the same bytes, and every key looked up. A broken rule is returned as text for the native
// side to stop on; the features stand in for the coverage the fuzzer cannot see in managed code.
public static class Harness
{
    static UIStringTable s_Table;
    static readonly List<int> s_Features = new List<int>();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static TextAsset NewLanguageAsset(byte[] bytes);

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        if (s_Table == null)
            s_Table = new GameObject("Fuzz table").AddComponent<UIStringTable>();
        string fault;
        try
        {
            fault = Exercise(data);
        }
        catch (Exception error)
        {
            fault = error.ToString();
        }
        if (fault != null)
            throw new InvalidOperationException(fault);
        return s_Features.ToArray();
    }

    static string Exercise(byte[] data)
    {
        Dictionary<string, string> pairs = new TextLineReader(data).ReadKeyValues();
        s_Features.Add(Math.Min(pairs.Count, 64));
        TextAsset asset = NewLanguageAsset(data);
        try
        {
            s_Table.LoadLanguage(asset);
        }
        finally
        {
            DiscardAsset(asset);
        }
        if (s_Table.entries.Count != pairs.Count)
            return "the table holds " + s_Table.entries.Count + " entries, the reader read " + pairs.Count;
        foreach (KeyValuePair<string, string> pair in s_Table.entries)
        {
            string fault = Whole(pair.Key, "key") ?? Whole(pair.Value, "value");
            if (fault != null)
                return fault;
            string shown = s_Table.Lookup(pair.Key);
            if (shown == null)
                return "no text for the key " + pair.Key;
            fault = Whole(shown, "lookup");
            if (fault != null)
                return fault;
            s_Features.Add(1000 + Math.Min(pair.Key.Length, 32) * 40 + Math.Min(pair.Value.Length, 39));
            if (pair.Key.EndsWith(UIToolkitText.TouchVariantSuffix))
                s_Features.Add(3000);
            if (pair.Value.IndexOf('\n') >= 0)
                s_Features.Add(3001);
        }
        return null;
    }

    static void DiscardAsset(TextAsset asset)
    {
        OrvunEngine.Object.DestroyImmediate(asset);
    }

    // Text with no lone surrogate half.
    static string Whole(string text, string what)
    {
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (char.IsHighSurrogate(c) && i + 1 < text.Length && char.IsLowSurrogate(text[i + 1]))
                ++i;
            else if (char.IsSurrogate(c))
                return "the " + what + " holds a lone surrogate at " + i + ": " + text;
        }
        return null;
    }
}
}
