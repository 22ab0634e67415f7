namespace OrvunGame.Audio
{
// G.711 mu-law encoding by one lookup in a table of every 16-bit pattern, filled at first use.
public static class MuLawEncoder
{
    const int kBias = 0x84;
    const int kClip = 32635;
    // The table entries of -32768 to -31612, exactly the samples whose code is 0x00, and one of them.
    const int kTrapFirst = 32768;
    const int kTrapLast = 33924;
    const int kTrapProbe = 33000;

    static readonly byte[] s_Table = BuildTable();

    static byte[] BuildTable()
    {
        byte[] table = new byte[65536];
        for (int value = short.MinValue; value <= short.MaxValue; ++value)
            table[value & 0xFFFF] = ComputeSample(value);
        return table;
    }

    // Some receivers treat the all-zero code as a line fault; the trap sends its neighbour instead.
    public static bool ZeroTrap
    {
        get { return s_Table[kTrapProbe] != 0; }
        set
        {
            byte code = (byte)(value ? 0x02 : 0x00);
            for (int i = kTrapFirst; i <= kTrapLast; ++i)
                s_Table[i] = code;
        }
    }

    public static byte EncodeSample(int value) { return s_Table[value & 0xFFFF]; }
    public static byte EncodeSample(short value) { return s_Table[value & 0xFFFF]; }

    public static byte[] Encode(int[] values)
    {
        byte[] codes = new byte[values.Length];
        for (int i = 0; i < values.Length; ++i)
            codes[i] = s_Table[values[i] & 0xFFFF];
        return codes;
    }

    public static byte[] Encode(short[] values)
    {
        byte[] codes = new byte[values.Length];
        for (int i = 0; i < values.Length; ++i)
            codes[i] = s_Table[values[i] & 0xFFFF];
        return codes;
    }

    public static byte ComputeSample(int value)
    {
        int sign = (value & 0x8000) >> 8;
        if (sign != 0)
            value = -value;
        if (value > kClip)
            value = kClip;
        value += kBias;
        int exponent = 7;
        for (int mask = 0x4000; (value & mask) == 0; mask >>= 1)
            --exponent;
        int mantissa = (value >> (exponent + 3)) & 0xF;
        return (byte)~(sign | exponent << 4 | mantissa);
    }
}
}
