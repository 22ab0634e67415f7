namespace OrvunGame.Requests
{
// Receives a server reply as text.
public delegate void ReplyCallback(string reply);
}
