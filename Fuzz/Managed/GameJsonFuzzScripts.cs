using System;
using System.Collections.Generic;
using System.Text;
using OrvunGame.Json;
using OrvunGame.Records;

namespace GameJsonFuzz
{
// Runs one input through the game's JSON readers, as UTF-8 and as UTF-16. The only errors a reader
// may raise are its own and the mapper's conversion errors; anything else is a fault, returned as
// text for the native side to stop on. The features (token-kind pairs, outcomes) stand in for the
// coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        Feed(Encoding.UTF8.GetString(data), 0);
        Feed(Encoding.Unicode.GetString(data, 0, data.Length & ~1), 1);
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    static void Feed(string text, int encoding)
    {
        Guard(encoding * 8 + 0, () => Tokens(text, encoding));
        Guard(encoding * 8 + 1, () => JsonObjectMapper.ParseData(text));
        Guard(encoding * 8 + 2, () => JsonText.Read<LoginReply>(text));
        Guard(encoding * 8 + 3, () => JsonText.Read<FriendListReply>(text));
        Guard(encoding * 8 + 4, () => JsonText.Read<NoticeReply>(text));
    }

    static void Tokens(string text, int encoding)
    {
        JsonTokenReader reader = new JsonTokenReader(text);
        int previous = 0;
        int depth = 0;
        while (reader.Read())
        {
            int kind = (int)reader.TokenKind;
            if (reader.TokenKind == JsonTokenKind.ObjectStart || reader.TokenKind == JsonTokenKind.ArrayStart)
                ++depth;
            else if (reader.TokenKind == JsonTokenKind.ObjectEnd || reader.TokenKind == JsonTokenKind.ArrayEnd)
                --depth;
            s_Features.Add(1000 + encoding * 4096 + previous * 256 + kind * 16 + Math.Min(depth, 15));
            previous = kind;
        }
    }

    static void Guard(int place, Action read)
    {
        int outcome;
        try
        {
            read();
            outcome = 0;
        }
        catch (JsonError error)
        {
            outcome = 1 + (error.Message.GetHashCode() & 63);
        }
        catch (OverflowException)
        {
            outcome = 70;
        }
        catch (InvalidCastException)
        {
            outcome = 71;
        }
        catch (FormatException)
        {
            outcome = 72;
        }
        catch (Exception other)
        {
            s_Fault = other.ToString();
            outcome = 73;
        }
        s_Features.Add(place * 128 + outcome);
    }
}
}
