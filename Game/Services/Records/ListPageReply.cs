using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ListPageReply : ServerReply
{
    public List<int> entries = new List<int>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
