namespace OrvunEngine
{
// The spectrum's windows, in the audio kit's numbering.
public enum FFTWindow
{
    Rectangular = 0,
    Triangle = 1,
    Hamming = 2,
    Hanning = 3,
    Blackman = 4,
    BlackmanHarris = 5,
}
}
