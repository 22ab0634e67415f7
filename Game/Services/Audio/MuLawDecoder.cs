namespace OrvunGame.Audio
{
// G.711 mu-law decoding by one lookup in a table of the 256 codes, filled at first use.
public static class MuLawDecoder
{
    const int kBias = 0x84;

    static readonly short[] s_Table = BuildTable();

    static short[] BuildTable()
    {
        short[] table = new short[256];
        for (int code = 0; code < 255; ++code)
            table[code] = ComputeSample((byte)code);
        return table;
    }

    public static short[] Decode(byte[] data)
    {
        short[] samples = new short[data.Length];
        for (int i = 0; i < data.Length; ++i)
            samples[i] = s_Table[data[i]];
        return samples;
    }

    public static short ComputeSample(byte code)
    {
        int u = ~code & 0xFF;
        int sign = u & 0x80;
        int exponent = (u & 0x70) >> 4;
        int mantissa = u & 0xF;
        int magnitude = ((((mantissa | 0x10) << 1) + 1) << (exponent + 2)) - kBias;
        return (short)(sign != 0 ? -magnitude : magnitude);
    }
}
}
