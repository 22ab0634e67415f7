using OrvunEngine;

namespace Sample
{
// The stage's fan turns its blades through its animator, whose controller blends a slow and a fast
// spin by its "Speed" parameter. Once the animator has placed them, the fan reports the blades' turn
// and the glow both spins animate on this script on a few of the level's frames, and the time its
// frames lasted when the fast spin's event fires.
public class FanDirector : MonoBehaviour
{
    // Written by the animator: the spins raise it by 1 and 3 a second.
    public float glow;
    Transform blades;
    int frame;
    float played;

    void Start()
    {
        blades = transform.Find("Blades");
    }

    // The fast spin's event halfway through it, fired by the animator after this frame's Update.
    void HalfTurn()
    {
        Debug.Log("Fan: half turn after " + played.ToString("R"));
    }

    void LateUpdate()
    {
        ++frame;
        played += Time.deltaTime;
        if (frame != 10 && frame != 20 && frame != 40)
            return;
        Quaternion turn = blades.localRotation;
        Debug.Log("Fan: frame " + frame + " time " + played.ToString("R") + " blades z " +
                  turn.z.ToString("R") + " w " + turn.w.ToString("R") + " glow " + glow.ToString("R"));
    }
}
}
