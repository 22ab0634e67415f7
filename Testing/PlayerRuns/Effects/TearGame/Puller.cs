using OrvunEngine;

namespace EffectsGame
{
// Pulls the banner down at the middle of its bottom edge over fixed steps 30 to 49, as a script
// tearing a flag would, and logs the frame of each of the 20 steps after it lets go.
public class Puller : MonoBehaviour
{
    const int kFirstPull = 30;
    const int kLastPull = 49;
    // The banner's bottom row starts at vertex 240; the middle of it.
    const int kPulled = 247;
    int m_Steps;

    void FixedUpdate()
    {
        ++m_Steps;
        if (m_Steps > kLastPull && m_Steps <= kLastPull + 20)
            Debug.Log("tear: " + (m_Steps - kLastPull) + " steps after the pull at frame " + Time.frameCount);
        if (m_Steps < kFirstPull || m_Steps > kLastPull)
            return;
        InteractiveCloth cloth = GetComponent<InteractiveCloth>();
        cloth.AddForceAtPosition(new Vector3(0, -1500, 0), cloth.vertices[kPulled], 0.5f);
    }
}
}
