namespace OrvunEngine
{
// The encoding of downloaded audio; the audio kit's sound type codes. Unknown lets the kit tell
// from the address's extension.
public enum AudioType
{
    UNKNOWN = 0,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    WAV = 20,
    XM = 21,
}
}
