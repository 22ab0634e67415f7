namespace OrvunGame.Records
{
// The session the request layer keeps for the later requests.
public class LoginReply : ServerReply
{
    public int sessionNumber { get; set; }
    public string sessionText { get; set; }
}
}
