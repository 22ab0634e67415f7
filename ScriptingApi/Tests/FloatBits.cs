using System.Runtime.InteropServices;

namespace OrvunEngineTests
{
// Floats by their IEEE-754 bit patterns, for checks that must see -0 and NaN payloads.
public static class FloatBits
{
    [StructLayout(LayoutKind.Explicit)]
    struct Union
    {
        [FieldOffset(0)] public float value;
        [FieldOffset(0)] public int word;
    }

    public static int Of(float value)
    {
        Union union = new Union();
        union.value = value;
        return union.word;
    }

    public static float From(int word)
    {
        Union union = new Union();
        union.word = word;
        return union.value;
    }

    public static float From(uint word)
    {
        return From(unchecked((int)word));
    }
}
}
