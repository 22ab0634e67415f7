namespace OrvunEngine
{
// What a script asks the user's permission for; kinds combine with bitwise OR.
[System.Flags]
public enum UserAuthorization
{
    WebCam = 1,
    Microphone = 2,
}
}
