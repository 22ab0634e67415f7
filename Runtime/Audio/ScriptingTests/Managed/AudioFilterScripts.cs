using System.Threading;
using OrvunEngine;

namespace AudioTests
{
    // Replaces every sample it is handed by a quarter of full scale, and remembers on which
    // thread it ran.
    public class ConstantFilter : MonoBehaviour
    {
        static int s_MainThread;
        static int s_Calls;
        static int s_OffMainThread;
        static int s_Channels;

        void Awake()
        {
            s_MainThread = Thread.CurrentThread.ManagedThreadId;
        }

        void OnAudioFilterRead(float[] data, int channels)
        {
            Interlocked.Increment(ref s_Calls);
            if (Thread.CurrentThread.ManagedThreadId != s_MainThread)
                Interlocked.Increment(ref s_OffMainThread);
            s_Channels = channels;
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.25f;
        }

        // "calls,calls off the main thread,channels".
        public static string Describe()
        {
            return s_Calls + "," + s_OffMainThread + "," + s_Channels;
        }
    }
}
