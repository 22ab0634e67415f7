namespace OrvunGame.Audio
{
// 4-bit IMA ADPCM, two samples a byte with the first in the low nibble. The state runs from sample
// to sample; each whole-array call starts from the reset state, so calls are independent.
public class ImaAdpcmCodec : ISampleCodec
{
    const int kFirstStep = 7;
    const int kLastStepIndex = 88;

    static readonly int[] s_IndexTable = { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };

    static readonly int[] s_StepTable = {
        7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
        107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
        876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428,
        4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
        22385, 24623, 27086, 29794, 32767 };

    int predictor;
    int step = kFirstStep;
    int stepIndex;

    public int Predictor { get { return predictor; } }
    public int StepIndex { get { return stepIndex; } }

    public void Reset()
    {
        predictor = 0;
        step = kFirstStep;
        stepIndex = 0;
    }

    public byte EncodeSample(short sample)
    {
        int diff = sample - predictor;
        int code = 0;
        if (diff < 0)
        {
            code = 8;
            diff = -diff;
        }
        int mask = 4;
        int probe = step;
        for (int i = 0; i < 3; ++i)
        {
            if (diff >= probe)
            {
                code |= mask;
                diff -= probe;
            }
            probe >>= 1;
            mask >>= 1;
        }
        Advance(code);
        return (byte)code;
    }

    public short DecodeSample(byte code)
    {
        Advance(code);
        return (short)predictor;
    }

    // The reconstruction both directions share: the predictor moves by the code's step share, then
    // the step adapts to the code.
    void Advance(int code)
    {
        int vpdiff = step >> 3;
        if ((code & 4) != 0)
            vpdiff += step;
        if ((code & 2) != 0)
            vpdiff += step >> 1;
        if ((code & 1) != 0)
            vpdiff += step >> 2;
        if ((code & 8) != 0)
            vpdiff = -vpdiff;
        predictor += vpdiff;
        if (predictor > short.MaxValue)
            predictor = short.MaxValue;
        else if (predictor < short.MinValue)
            predictor = short.MinValue;
        stepIndex += s_IndexTable[code];
        if (stepIndex < 0)
            stepIndex = 0;
        else if (stepIndex > kLastStepIndex)
            stepIndex = kLastStepIndex;
        step = s_StepTable[stepIndex];
    }

    public byte[] Encode(short[] samples)
    {
        Reset();
        byte[] data = new byte[(samples.Length + 1) / 2];
        for (int i = 0; i < data.Length; ++i)
        {
            int low = EncodeSample(samples[2 * i]);
            // A missing last sample leaves the encoder where it was.
            int high = 2 * i + 1 < samples.Length ? EncodeSample(samples[2 * i + 1]) : 0;
            data[i] = (byte)((high << 4) | low);
        }
        return data;
    }

    public short[] Decode(byte[] data)
    {
        Reset();
        short[] samples = new short[2 * data.Length];
        for (int i = 0; i < data.Length; ++i)
        {
            samples[2 * i] = DecodeSample((byte)(data[i] & 0xF));
            samples[2 * i + 1] = DecodeSample((byte)(data[i] >> 4));
        }
        return samples;
    }
}
}
