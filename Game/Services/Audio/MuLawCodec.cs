namespace OrvunGame.Audio
{
// 8-bit G.711 mu-law through the two table classes.
public class MuLawCodec : ISampleCodec
{
    public byte[] Encode(short[] samples) { return MuLawEncoder.Encode(samples); }
    public short[] Decode(byte[] data) { return MuLawDecoder.Decode(data); }
}
}
