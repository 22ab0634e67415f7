using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Recording into a one-channel clip "Microphone". A device name no device has, the empty name and
// null all pick the first device.
public sealed class Microphone
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void End(string deviceName);

    public extern static string[] devices
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool IsRecording(string deviceName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetPosition(string deviceName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
}
}
