using System.Runtime.InteropServices;

namespace OrvunEngine
{
// The hash word of one float component of the math value types: its IEEE-754 bit pattern read as
// a signed integer. Equals treats +0 and -0 as equal, and every NaN as equal to every NaN, so those
// hash alike; any other float hashes as its own bits.
static class FloatHash
{
    [StructLayout(LayoutKind.Explicit)]
    struct Bits
    {
        [FieldOffset(0)] public float value;
        [FieldOffset(0)] public int word;
    }

    internal static int Of(float value)
    {
        if (value == 0f)
            return 0;
        Bits bits = new Bits();
        bits.value = float.IsNaN(value) ? float.NaN : value;
        return bits.word;
    }
}
}
