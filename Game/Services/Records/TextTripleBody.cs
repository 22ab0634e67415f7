namespace OrvunGame.Records
{
public class TextTripleBody
{
    public string text { get; set; }
    public string secondText { get; set; }
    public string thirdText { get; set; }
}
}
