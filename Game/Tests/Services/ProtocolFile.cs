using System;
using System.Collections.Generic;
using System.IO;
using System.Text.RegularExpressions;

namespace OrvunGameTests
{
// The records section of the server's protocol file: each record's members as (name, kind) in the
// order the game writes them.
public static class ProtocolFile
{
    public static Dictionary<string, List<KeyValuePair<string, string>>> ReadRecords()
    {
        var records = new Dictionary<string, List<KeyValuePair<string, string>>>();
        bool inRecords = false;
        Regex row = new Regex(@"^\| (\w+) \| (.+) \|$");
        foreach (string line in File.ReadAllLines(GameTestPaths.Protocol))
        {
            if (line.StartsWith("## "))
                inRecords = line == "## Records";
            Match match = row.Match(line);
            if (!inRecords || !match.Success || match.Groups[1].Value == "record")
                continue;
            var members = new List<KeyValuePair<string, string>>();
            foreach (string member in match.Groups[2].Value.Split(new[] { ", " }, StringSplitOptions.None))
            {
                int colon = member.IndexOf(": ");
                if (colon < 0)
                    throw new FormatException("No kind in member '" + member + "' of " + match.Groups[1].Value);
                members.Add(new KeyValuePair<string, string>(member.Substring(0, colon), member.Substring(colon + 2)));
            }
            if (records.ContainsKey(match.Groups[1].Value))
                throw new FormatException("Record " + match.Groups[1].Value + " is listed twice");
            records.Add(match.Groups[1].Value, members);
        }
        return records;
    }
}
}
