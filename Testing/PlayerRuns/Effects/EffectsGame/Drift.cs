using OrvunEngine;

namespace EffectsGame
{
// Carries its game object along +x at one unit a second, so that a world-space particle system on
// it leaves its particles where they were born.
public class Drift : MonoBehaviour
{
    void Update()
    {
        transform.position = transform.position + new Vector3(Time.deltaTime, 0, 0);
    }
}
}
