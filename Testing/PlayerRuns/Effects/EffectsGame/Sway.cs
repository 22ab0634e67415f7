using OrvunEngine;

namespace EffectsGame
{
// Sways its game object from side to side along x, 0.4 either way every 1.2 s, as a dancer's hips.
public class Sway : MonoBehaviour
{
    Vector3 centre;

    void Start()
    {
        centre = transform.position;
    }

    void Update()
    {
        transform.position = centre + new Vector3(0.4f * Mathf.Sin(Time.time * 2 * 3.14159265f / 1.2f), 0, 0);
    }
}
}
