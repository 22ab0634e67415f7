namespace OrvunGame.Records
{
public class WebLoginBody
{
    public string text { get; set; }
    public string secondText { get; set; }
}
}
