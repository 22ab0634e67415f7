using System.Collections.Generic;

namespace OrvunGame.Records
{
// The id is a property and the list a field, so the id is written first.
public class TallyBody
{
    public List<TallyEntry> entries = new List<TallyEntry>();
    public long id { get; set; }
}
}
