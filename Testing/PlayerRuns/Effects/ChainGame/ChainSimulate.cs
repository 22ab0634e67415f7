using System.Diagnostics;
using OrvunEngine;

namespace EffectsGame
{
// At frame 3 fast-forwards its system by a second, as a script restarting an effect would, and
// logs how long the call took: the whole chain of sub-emitters behind the system is searched.
public class ChainSimulate : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount != 3)
            return;
        ParticleSystem system = GetComponent<ParticleSystem>();
        Stopwatch watch = Stopwatch.StartNew();
        system.Simulate(1.0f);
        watch.Stop();
        OrvunEngine.Debug.Log("chain: simulate " + watch.Elapsed.TotalMilliseconds.ToString("F3") + " ms, " + system.particleCount +
                 " particles");
    }
}
}
