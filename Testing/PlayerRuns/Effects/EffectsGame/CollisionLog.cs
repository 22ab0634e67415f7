using OrvunEngine;

namespace EffectsGame
{
// Logs each particle collision message its game object gets, with the events of the receiving
// side as the particle system's script API reads them.
public class CollisionLog : MonoBehaviour
{
    readonly ParticleSystem.CollisionEvent[] m_Events = new ParticleSystem.CollisionEvent[64];

    void OnParticleCollision(GameObject other)
    {
        ParticleSystem own = GetComponent<ParticleSystem>();
        ParticleSystem system = own != null ? own : other.GetComponent<ParticleSystem>();
        GameObject receiver = own != null ? other : gameObject;
        int count = system.GetCollisionEvents(receiver, m_Events);
        string line = "OnParticleCollision " + name + " from " + other.name + " frame " + Time.frameCount + " events " +
                      count;
        for (int i = 0; i < count; ++i)
            line += " " + m_Events[i].intersection.x.ToString("F3") + "," + m_Events[i].intersection.y.ToString("F3");
        Debug.Log(line);
    }
}
}
