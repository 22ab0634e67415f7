using System.Collections.Generic;

namespace OrvunGame.Records
{
// The records of a reply's list that its handler can take: a list the reply leaves out or gives as
// null holds none, and a null record is skipped, so a damaged reply changes only what it names.
public static class ReplyRecords
{
    public static List<T> Present<T>(List<T> records) where T : class
    {
        var present = new List<T>();
        if (records != null)
            foreach (T record in records)
                if (record != null)
                    present.Add(record);
        return present;
    }
}
}
