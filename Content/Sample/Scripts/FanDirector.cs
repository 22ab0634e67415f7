using OrvunEngine;

namespace Sample
{
// The stage's fan turns its blades through its animator, whose controller blends a slow and a fast
// spin by its "Speed" parameter. Once the animator has placed them, the fan reports the blades' turn
// on a few of the level's frames.
public class FanDirector : MonoBehaviour
{
    Transform blades;
    int frame;
    float played;

    void Start()
    {
        blades = transform.Find("Blades");
    }

    void LateUpdate()
    {
        ++frame;
        played += Time.deltaTime;
        if (frame != 10 && frame != 20 && frame != 40)
            return;
        Quaternion turn = blades.localRotation;
        Debug.Log("Fan: frame " + frame + " time " + played.ToString("R") + " blades z " +
                  turn.z.ToString("R") + " w " + turn.w.ToString("R"));
    }
}
}
