using OrvunEngine;

namespace Sample
{
// Reports where root motion has carried its object: every 20 of its frames after the animator's pass,
// the object's position and facing, the human scale of its animator and where its first child
// stands and faces, so that a run shows the object moving where it faces and what it carries along.
public class MotionReport : MonoBehaviour
{
    int frame;
    float played;

    static string Numbers(Vector3 v)
    {
        return v.x.ToString("R") + " " + v.y.ToString("R") + " " + v.z.ToString("R");
    }

    void LateUpdate()
    {
        ++frame;
        played += Time.deltaTime;
        if (frame % 20 != 0)
            return;
        Animator animator = GetComponent<Animator>();
        Debug.Log(name + ": frame " + frame + " time " + played.ToString("R") + " at " +
                  Numbers(transform.position) + " facing " + Numbers(transform.forward) + " scale " +
                  animator.humanScale.ToString("R") + " child " + Numbers(transform.GetChild(0).position) + " facing " +
                  Numbers(transform.GetChild(0).forward));
    }
}
}
