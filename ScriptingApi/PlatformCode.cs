namespace OrvunEngine
{
// What Application.platform answers; this player is always the phone.
public enum PlatformCode
{
    IPhonePlayer = 8,
}
}
