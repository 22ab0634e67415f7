namespace OrvunEngine
{
// A colour of four bytes laid out like the engine's ColorRGBABytes: one 32-bit word, r in its
// lowest-addressed byte. Equality and hashing are the runtime's defaults for value types.
public struct Color32
{
    // Shared with the formatted text of the float colour.
    internal const string kTextPattern = "RGBA({0}, {1}, {2}, {3})";

    public byte r;
    public byte g;
    public byte b;
    public byte a;

    public Color32(byte r, byte g, byte b, byte a)
    {
        this.r = r;
        this.g = g;
        this.b = b;
        this.a = a;
    }

    // Truncates after clamping: only 1.0 becomes 255. NaN becomes 0.
    static byte ToByte(float channel)
    {
        double scaled = Mathf.ClampToUnitRange(channel) * 255.0;
        return scaled > 0.0 ? (byte)(int)scaled : (byte)0;
    }

    public static implicit operator Color32(Color c)
    {
        return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    }

    public static implicit operator Color(Color32 c)
    {
        return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
    }

    static byte Lerp(byte a, byte b, float t)
    {
        return (byte)(int)(a + (double)(float)(b - a) * t);
    }

    // Truncated per channel: an upward blend reaches its target only at t = 1.
    public static Color32 Lerp(Color32 a, Color32 b, float t)
    {
        t = Mathf.ClampToUnitRange(t);
        return new Color32(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
    }

    public override string ToString()
    {
        return OrvunString.Format(kTextPattern, r, g, b, a);
    }

    public string ToString(string format)
    {
        return OrvunString.Format(kTextPattern, r.ToString(format), g.ToString(format), b.ToString(format),
                                  a.ToString(format));
    }
}
}
