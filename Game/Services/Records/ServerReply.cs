namespace OrvunGame.Records
{
// The head of most replies: 0 is success, any other value a result code.
public class ServerReply
{
    public int status;
}
}
