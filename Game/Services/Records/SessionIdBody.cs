namespace OrvunGame.Records
{
public class SessionIdBody : SessionBody
{
    public long id { get; set; }
}
}
