namespace OrvunGame.Records
{
public class StartupBody
{
    public string text { get; set; }
}
}
