using System.Collections.Generic;
using System.Text;
using OrvunEngine;

// Reads "key = value" lines of a UTF-8 text. A byte-order mark at the start is skipped, or the first key
// of a file saved with one would never match.
public class TextLineReader
{
    byte[] bytes;
    int position;

    public TextLineReader(byte[] bytes)
    {
        this.bytes = bytes;
        if (bytes != null && bytes.Length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            position = 3;
    }

    public TextLineReader(TextAsset asset) : this(asset != null ? asset.bytes : null)
    {
    }

    public bool hasUnreadBytes
    {
        get { return bytes != null && position < bytes.Length; }
    }

    public static string DecodeLine(byte[] bytes, int start, int count)
    {
        return Encoding.UTF8.GetString(bytes, start, count);
    }

    public string ReadLine()
    {
        if (bytes == null)
            return null;
        int length = bytes.Length;
        while (position < length && bytes[position] < 32)
            ++position;
        if (position >= length)
        {
            position = length;
            return null;
        }
        int start = position;
        while (position < length && bytes[position] != 10 && bytes[position] != 13)
            ++position;
        string line = DecodeLine(bytes, start, position - start);
        if (position < length)
            ++position;
        return line;
    }

    // A later line with the same key replaces the earlier one.
    public Dictionary<string, string> ReadKeyValues()
    {
        Dictionary<string, string> pairs = new Dictionary<string, string>();
        while (hasUnreadBytes)
        {
            string line = ReadLine();
            if (line == null)
                break;
            if (line.StartsWith(UIToolkitText.CommentMarker))
                continue;
            int keyStart = 0;
            while (keyStart < line.Length && line[keyStart] == '=')
                ++keyStart;
            int keyEnd = line.IndexOf('=', keyStart);
            if (keyEnd < 0)
                continue;
            int valueStart = keyEnd;
            while (valueStart < line.Length && line[valueStart] == '=')
                ++valueStart;
            if (valueStart >= line.Length)
                continue;
            string key = line.Substring(keyStart, keyEnd - keyStart).Trim();
            string value = line.Substring(valueStart).Trim();
            pairs[key] = value.Replace(UIToolkitText.LineBreakEscape, UIToolkitText.LineBreak);
        }
        return pairs;
    }
}
