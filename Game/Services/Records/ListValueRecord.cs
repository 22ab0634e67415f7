using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ListValueRecord
{
    public List<int> list1 = new List<int>();
    public int int1 { get; set; }
}
}
