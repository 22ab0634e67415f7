using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Records
{
// The records of a reply's list that its handler can take: a list the reply leaves out or gives as
// null holds none, and a null record is skipped with a warning, so a damaged reply changes only
// what it names.
public static class ReplyRecords
{
    public const string SkippedText = "The server's reply listed {0} empty record(s) of {1}; the game skipped them.";

    public static List<T> Present<T>(List<T> records) where T : class
    {
        var present = new List<T>();
        if (records == null)
            return present;
        foreach (T record in records)
            if (record != null)
                present.Add(record);
        if (present.Count < records.Count)
            Debug.LogWarning(string.Format(SkippedText, records.Count - present.Count, typeof(T).Name));
        return present;
    }
}
}
