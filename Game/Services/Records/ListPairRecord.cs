using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ListPairRecord
{
    public List<int> list1 = new List<int>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
