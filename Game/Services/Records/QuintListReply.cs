using System.Collections.Generic;

namespace OrvunGame.Records
{
public class QuintListReply : ServerReply
{
    public List<QuintRecord> entries = new List<QuintRecord>();
    public int int1 { get; set; }
}
}
