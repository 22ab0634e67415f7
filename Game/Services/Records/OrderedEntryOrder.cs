using System.Collections.Generic;

namespace OrvunGame.Records
{
// Lower int3 first.
public class OrderedEntryOrder : IComparer<OrderedEntry>
{
    public int Compare(OrderedEntry first, OrderedEntry second)
    {
        return first.int3.CompareTo(second.int3);
    }
}
}
