using System.Collections.Generic;

namespace OrvunGame.Records
{
// One line of the final results.
public class DanceResultEntry
{
    public int gradeIndex { get; set; }
    public int gain1 { get; set; }
    public int gain2 { get; set; }
    public string name { get; set; }
    public int score { get; set; }
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public List<int> list1 = new List<int>();
}
}
