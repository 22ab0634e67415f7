namespace OrvunGame.Audio
{
// Turns 16-bit signed samples into bytes and back.
public interface ISampleCodec
{
    byte[] Encode(short[] samples);
    short[] Decode(byte[] data);
}
}
