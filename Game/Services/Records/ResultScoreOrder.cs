using System.Collections.Generic;

namespace OrvunGame.Records
{
// Higher score first.
public class ResultScoreOrder : IComparer<DanceResultEntry>
{
    public int Compare(DanceResultEntry first, DanceResultEntry second)
    {
        return second.score.CompareTo(first.score);
    }
}
}
