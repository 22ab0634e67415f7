using System;
using System.Collections.Generic;
using System.Text;
using System.Xml;
using OrvunGame.Messages;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace GameTablesFuzz
{
// Runs one input through the game's table readers (the song table, the text pool, the localized
// texts) and the key-value text. The song table logs its failures; the others may raise only the
// XML reader's and the number parser's errors, and the key-value text nothing. Anything else is a
// fault, returned as text for the native side to stop on. The features (outcomes, counts) stand in
// for the coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        string text = Encoding.UTF8.GetString(data);
        Guard(0, () => { MusicItemTable songs = new MusicItemTable(); songs.Load(text); return songs.items.Count; });
        Guard(1, () => RandomTextTable.ReadTexts(text).Count);
        Guard(2, () => { LocalizedText.Read(text); return LocalizedText.GetText(1002).Length; });
        Guard(3, () => new KeyValueText(text).entries.Count);
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    static void Guard(int place, Func<int> read)
    {
        int outcome;
        try
        {
            outcome = Math.Min(read(), 15);
        }
        catch (XmlException error)
        {
            outcome = 16 + (error.Message.GetHashCode() & 31);
        }
        catch (FormatException)
        {
            outcome = 50;
        }
        catch (OverflowException)
        {
            outcome = 51;
        }
        catch (Exception other)
        {
            if (s_Fault == null)
                s_Fault = "reader " + place + ": " + other;
            outcome = 63;
        }
        s_Features.Add(place * 64 + outcome);
    }
}
}
