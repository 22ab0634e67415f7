namespace OrvunGame.Requests
{
// What a chat recording is sent with: two texts, a 16-bit and a 32-bit value.
public class RecordingDescription
{
    public string text;
    public string secondText;
    public short shortValue;
    public int value;
}
}
