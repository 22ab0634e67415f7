using System.Diagnostics;
using OrvunEngine;

namespace EffectsGame
{
// Drives its system through the playback speeds a script may reach: 1 until frame 10, 1e8 for
// three frames, 3.4e38 for three, then 1 again. Each frame logs the speed the frame before ran at,
// how long that frame took, and the system's time and particle count after it.
public class SpeedRun : MonoBehaviour
{
    Stopwatch watch;
    float speed = 1.0f;

    void Update()
    {
        ParticleSystem system = GetComponent<ParticleSystem>();
        int frame = Time.frameCount;
        if (watch != null)
            OrvunEngine.Debug.Log("speed: frame " + frame + " speed " + speed.ToString("R") + " ms " +
                                  watch.Elapsed.TotalMilliseconds.ToString("F1") + " time " + system.time.ToString("R") +
                                  " particles " + system.particleCount);
        speed = frame < 10 ? 1.0f : frame < 13 ? 1e8f : frame < 16 ? 3.4e38f : 1.0f;
        system.playbackSpeed = speed;
        watch = Stopwatch.StartNew();
    }
}
}
