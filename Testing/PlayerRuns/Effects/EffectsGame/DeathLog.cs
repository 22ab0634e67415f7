using OrvunEngine;

namespace EffectsGame
{
// Logs where each burst of this death sub-emitter began, in the world and on the screen. A burst
// particle moves in a straight line from the death, so its start is its position less its
// velocity times its age; a burst's twelve start together.
public class DeathLog : MonoBehaviour
{
    const int kPerDeath = 12;
    readonly ParticleSystem.Particle[] m_Particles = new ParticleSystem.Particle[256];
    int m_Logged;

    void LateUpdate()
    {
        int count = GetComponent<ParticleSystem>().GetParticles(m_Particles);
        for (; m_Logged + kPerDeath <= count; m_Logged += kPerDeath)
        {
            Vector3 sum = Vector3.zero;
            for (int i = m_Logged; i < m_Logged + kPerDeath; ++i)
            {
                ParticleSystem.Particle p = m_Particles[i];
                sum += p.position - p.velocity * (p.startLifetime - p.lifetime);
            }
            Vector3 death = sum / kPerDeath;
            Vector3 screen = Camera.allCameras[0].WorldToScreenPoint(death);
            Debug.Log("DeathLog frame " + Time.frameCount + " death at " + death.x.ToString("F3") + "," +
                      death.y.ToString("F3") + " screen " + screen.x.ToString("F1") + "," + screen.y.ToString("F1"));
        }
    }
}
}
