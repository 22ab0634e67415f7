namespace OrvunGame.Records
{
public class RecordingBody
{
    public long id { get; set; }
    public string text { get; set; }
    public short short1 { get; set; }
    public string secondText { get; set; }
    public int value { get; set; }
}
}
