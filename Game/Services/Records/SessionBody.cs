namespace OrvunGame.Records
{
// The head of the bodies keyed by the login's session number; also sent alone.
public class SessionBody
{
    public int sessionNumber;
}
}
