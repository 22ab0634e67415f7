using System.Collections.Generic;

namespace OrvunGame.Records
{
public class DanceResultsReply : ServerReply
{
    public List<DanceResultEntry> results = new List<DanceResultEntry>();
}
}
