namespace OrvunGame.Requests
{
// Receives a server reply as bytes.
public delegate void BytesReplyCallback(byte[] reply);
}
