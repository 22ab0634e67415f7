using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using OrvunGame.Json;
using OrvunGame.Records;

namespace GameJsonBench
{
// The texts and the loops the native benchmarks time: the same 1 MB strings through the game's
// readers, the runtime's own System.Json reader and a plain scan of the structural characters.
public static class Work
{
    const int kTargetLength = 1 << 20;

    static string s_Friends;
    static string s_Mixed;
    static FriendListReply s_Reply;
    static string[] s_Pieces;

    public static int Prepare()
    {
        FriendListReply reply = new FriendListReply();
        reply.int1 = 1;
        for (int i = 0; i % 256 != 0 || JsonText.Write(reply).Length < kTargetLength; ++i)
        {
            FriendEntry entry = new FriendEntry();
            entry.name = "Dancer " + i + " \u00e9";
            entry.value = i * 7;
            entry.text1 = "status line of friend " + i;
            entry.flag1 = i % 3 == 0;
            entry.int1 = i % 100;
            entry.key = "P" + (1000000 + i);
            entry.int2 = i;
            entry.int3 = -i;
            reply.entries.Add(entry);
        }
        s_Friends = JsonText.Write(reply);
        s_Reply = JsonText.Read<FriendListReply>(s_Friends);

        StringBuilder mixed = new StringBuilder("{\"status\":0,\"int1\":3,\"entries\":[");
        for (int i = 0; mixed.Length < kTargetLength; ++i)
        {
            if (i > 0)
                mixed.Append(',');
            mixed.Append("{\"id\":").Append(i).Append(",\"big\":").Append(5000000000L + i)
                 .Append(",\"ratio\":").Append((i * 0.37).ToString("R", CultureInfo.InvariantCulture))
                 .Append(",\"on\":").Append(i % 2 == 0 ? "true" : "false")
                 .Append(",\"none\":null,\"tags\":[\"a\\n\",\"b\\u00e9\",\"")
                 .Append(i).Append("\"],\"nested\":{\"deep\":[[1,2],[3,{\"x\":-4.5e-3}]]}}");
        }
        mixed.Append("]}");
        s_Mixed = mixed.ToString();

        // The written text cut where the writer emits: punctuation apart from the runs between.
        List<string> pieces = new List<string>();
        int start = 0;
        for (int i = 0; i < s_Friends.Length; ++i)
        {
            char c = s_Friends[i];
            if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':')
            {
                if (i > start)
                    pieces.Add(s_Friends.Substring(start, i - start));
                pieces.Add(c.ToString());
                start = i + 1;
            }
        }
        s_Pieces = pieces.ToArray();
        return s_Friends.Length + s_Mixed.Length;
    }

    static string Text(int which)
    {
        return which == 0 ? s_Friends : s_Mixed;
    }

    public static int Length(int which)
    {
        return Text(which).Length;
    }

    public static int StructuralCount(int which)
    {
        string text = Text(which);
        int count = 0;
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"')
                ++count;
        }
        return count;
    }

    public static int TokenLoop(int which)
    {
        JsonTokenReader reader = new JsonTokenReader(Text(which));
        int count = 0;
        while (reader.Read())
            ++count;
        return count;
    }

    public static int ParseData(int which)
    {
        return JsonObjectMapper.ParseData(Text(which)).Count;
    }

    public static int ReadReply(int which)
    {
        return JsonText.Read<FriendListReply>(Text(which)) == null ? 0 : 1;
    }

    public static int SystemJsonParse(int which)
    {
        return System.Json.JsonValue.Parse(Text(which)).Count;
    }

    public static int WriteReply()
    {
        return JsonText.Write(s_Reply).Length;
    }

    public static int AppendPieces()
    {
        StringBuilder text = new StringBuilder();
        foreach (string piece in s_Pieces)
            text.Append(piece);
        return text.ToString().Length;
    }
}
}
