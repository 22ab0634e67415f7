using OrvunEngine;

namespace OrvunEngineTests
{
// Notes each particle collision message its receiver gets, and destroys what it is told to at the
// first one.
public class ParticleCollisionRecorder : MonoBehaviour
{
    public static string heard = "";
    public GameObject destroy;

    public static void Reset() { heard = ""; }

    void OnParticleCollision(GameObject other)
    {
        heard += name + " ";
        if (destroy)
            DestroyImmediate(destroy);
        destroy = null;
    }
}
}
